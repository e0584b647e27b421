#pragma once
// The declaration for a spreadsheet: its positions with their findings, and
// the document lines behind them, as two tables ("Pozycje", "Dokumenty"),
// written as a workbook (.xlsx) or as two CSV files.
//
// Invariants: texts are UTF-8 (the tables' code page 852 converted, control
// bytes turned into blanks, outer blanks trimmed); figures are numbers, never
// text; every table starts with its header row. A file is written under a
// temporary name beside it and put in place in one step, so a failed export
// leaves any earlier file of that name as it was.
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "intrastat/checklist.h"
#include "intrastat/declaration.h"

namespace intra {

// A document line taken into the declaration, with the position it went into.
struct TracedLine {
  int poz_id = 0;
  DocumentLine line;
  std::string contractor_name;  // the contractor register's NODB (code page 852)
};

// The lines that went into the written positions (PozId > 0), in line
// order, each with its PozId; lines of positions the file leaves out are
// dropped. A line goes into the item of its key (collect.h), the item into
// a position of `collected` (Position::items), and that position, by its
// commodity code and country, is a position of `shown`: the same
// declaration, or the merged one its positions went into.
std::vector<TracedLine> trace_lines(const Declaration& shown, const Declaration& collected,
                                    const std::vector<DocumentLine>& lines);
inline std::vector<TracedLine> trace_lines(const Declaration& declaration, const std::vector<DocumentLine>& lines) {
  return trace_lines(declaration, declaration, lines);
}

// The origin the file declares for a position: for arrivals in the classic
// layout the partner country (what KrajPochodzenia carries there), else the
// position's origin.
std::string file_origin(const DeclarationHeader& header, const Position& position);

using ExportCell = std::variant<std::string, double>;  // UTF-8 text, or a number

struct ExportSheet {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<ExportCell>> rows;
};

// "Pozycje": one row per written position, the file's attributes and the
// reasons of its findings (blocking, warnings); "Dokumenty": one row per
// traced line.
std::vector<ExportSheet> export_sheets(const Declaration& declaration, const std::vector<Finding>& findings,
                                       const std::vector<TracedLine>& lines);

// The workbook: one worksheet per table, a bold header row, frozen, with an
// autofilter over the table. Empty text when written, else the message.
std::string write_workbook(const std::filesystem::path& file, const std::vector<ExportSheet>& sheets);

// FILE.csv holds the first table, FILE-dokumenty.csv the second: UTF-8,
// comma-separated, CR LF lines, texts in double quotes (a quote doubled),
// numbers bare. Empty text when written, else the message.
std::string write_csv(const std::filesystem::path& file, const std::vector<ExportSheet>& sheets);

// By the name's extension: ".csv" (any case) the CSV files, else the workbook.
std::string write_export(const std::filesystem::path& file, const std::vector<ExportSheet>& sheets);

// The second CSV file of FILE.csv: FILE-dokumenty.csv.
std::filesystem::path lines_csv_file(const std::filesystem::path& file);

}  // namespace intra
