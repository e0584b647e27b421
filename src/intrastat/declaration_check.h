#pragma once
// The checklist and the export of a run's declaration over the tables: the
// findings of the declaration the run made (or of the merged one), the
// document lines behind its positions read again from the month's tables,
// and the spreadsheet written from them. The screen run and the run without
// the screen both use these.
#include <filesystem>
#include <string>
#include <vector>

#include "intrastat/checklist.h"
#include "intrastat/declaration_export.h"
#include "intrastat/declaration_run.h"

namespace intra {

// The findings of the declaration a run made.
std::vector<Finding> check_run(const DeclarationOutcome& outcome);

// The findings of a merged declaration: every position counts as merged (a
// dispatch position without the partner's id is one of the other
// installation's); a position of the run's own that had a product without
// weight keeps that finding under its code and country.
std::vector<Finding> check_merged(const Declaration& merged, const DeclarationOutcome& outcome);

// The month's document lines read again from the tables (the working
// month's, or another month's opened for the time of the reading) and
// traced to the positions of `shown` (poz_id 0: all written positions),
// each with its contractor's name from the register of its kind. `collected`
// is the declaration the run made (see trace_lines). Empty when the tables
// cannot be had.
std::vector<TracedLine> read_traced_lines(const Declaration& shown, const Declaration& collected, int poz_id = 0);

// The workbook or CSV files of `shown` with its findings and lines (see
// declaration_export.h): empty text when written, else the message.
std::string export_declaration(const std::filesystem::path& file, const Declaration& shown,
                               const Declaration& collected, const std::vector<Finding>& findings);

// TXT\intr_<type><MM>.xlsx for the viewer's Alt+X (the TXT directory made
// when missing).
std::string declaration_workbook_name(const DeclarationHeader& header);

}  // namespace intra
