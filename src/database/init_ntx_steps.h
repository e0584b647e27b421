#pragma once
// The steps of the index rebuild run INIT_NTX (init_ntx.h), grouped by the
// tables they work on; INIT_NTX calls them in this order. A step that
// returns bool gives false when the run must stop: its message has been
// shown ("Plik ... niedostepny"). Tables a step leaves open stay in their
// catalogue areas, opened exclusively, until INIT_DBF reopens them.
#include <string>
#include <string_view>

#include "database/init_ntx_run.h"

namespace intra {

// --- start (init_ntx_start.cpp)
// Step 1: marker HALBERT.TXT copied to UWAGI.DOW once.
void switch_on_remark_fields();
// Step 2: the entries of ZAMKNIJ reported as an unfinished month close.
void report_unfinished_month_close();
// Step 3: areas 2 to 250 closed except 149, KIEROWCA.NTX and KONIEC.TXT
// erased, the notice shown; gives HH from the company record.
std::string prepare_rebuild();
// Step 4: when HH\as.dbf is missing, the newest month directory that has
// one (today's month first); BMR follows it. Gives the month taken, or
// `hh` itself when none was found.
std::string find_month_with_stock(const std::string& hh);
// Step 7: leading blanks trimmed from the operators' names.
void trim_operator_names();

// HH of a period mm.yy: "yy\mm".
std::string month_directory_of_period(std::string_view bmr);

// --- stock (init_ntx_stock.cpp)
bool rebuild_stock(RebuildRun& run);  // step 9

// --- contractor registers (init_ntx_contractors.cpp)
// Step 11 up to the customer transfer, then zd, zp, zf, zn. False only
// when a register replaced by its total cannot be reopened.
bool rebuild_customer_register(RebuildRun& run);  // 11.1, 11.2
bool rebuild_other_registers(RebuildRun& run);    // 11.4, 11.5
// Step 11.2, `zo` open in the selected area with HH\zo attached.
void add_waiter_tables();

// --- documents (init_ntx_documents.cpp)
bool rebuild_document_lines(RebuildRun& run);    // step 14 for dow
bool rebuild_document_headers(RebuildRun& run);  // step 14 for dowod

// --- settlements and registers of the month (init_ntx_settlements.cpp)
bool rebuild_currency_table(RebuildRun& run);  // step 10's p23
bool rebuild_document_kinds(RebuildRun& run);  // step 15
void rebuild_settlements(RebuildRun& run);      // step 17 (skipped when fa_N cannot be opened)
bool rebuild_settlement_journal(RebuildRun& run);  // step 18
bool rebuild_chart_of_accounts(RebuildRun& run);   // step 19
void create_settlement_scratch();                  // step 13's rob\fa_n<NN>

}  // namespace intra
