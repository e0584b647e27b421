// The declaration's positions and document lines as a workbook or CSV files.
#include "intrastat/declaration_export.h"

#include <xlsxwriter.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <system_error>

#include "intrastat/collect.h"
#include "intrastat/group.h"
#include "runtime/cp852.h"
#include "runtime/date.h"

namespace intra {
namespace {

// A table text as a cell: trimmed, control bytes (which no spreadsheet file
// may hold) as blanks, UTF-8.
std::string cell_text(std::string_view cp852) {
  // Control bytes are blanked before trimming, so a tab or line break at either end is trimmed
  // like a blank; the UTF-8 conversion comes last, so the byte tests see single-byte CP852 codes.
  std::string text(cp852);
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  return cp852_to_utf8(text);
}

// Figures become doubles for the cell variant; scaled(1234, 1e3) gives 1.234 for a quantity of
// 1234 thousandths.
double number(std::int64_t whole) { return static_cast<double>(whole); }
double scaled(std::int64_t value, double unit) { return static_cast<double>(value) / unit; }

// An empty DATA gives an empty Date and so an empty cell; any other is shown as dtoc renders it.
std::string shown_date(const std::string& yyyymmdd) {
  const Date date = Date::from_dtos(yyyymmdd);
  return date.empty() ? std::string() : date.dtoc();
}

// Reasons of one position's findings of one level, "; " between them.
std::string reasons(const std::vector<Finding>& findings, int poz_id, FindingLevel level) {
  // Findings keep their given order: blocking reasons A then B for PozId 3 give "A; B"; a position
  // with none gets the empty text.
  std::string joined;
  for (const Finding& f : findings) {
    if (f.poz_id != poz_id || f.level != level) continue;
    if (!joined.empty()) joined += "; ";
    joined += f.reason;
  }
  return joined;
}

ExportSheet positions_sheet(const Declaration& declaration, const std::vector<Finding>& findings) {
  // Every row pushed below must match this column count and order, because the workbook writer
  // reads each row's cells by column index.
  ExportSheet sheet{"Pozycje",
                    {"PozId", "OpisTowaru", "KrajPrzeznaczeniaWysylki", "KrajPochodzenia", "RodzajTransakcji",
                     "KodTowarowy", "IdKontrahenta", "MasaNetto", "IloscUzupelniajacaJm", "WartoscFaktury", "Magazyn",
                     "Indeks",
                     "Blokujace", "Ostrzezenia"},
                    {}};
  const DeclarationHeader& h = declaration.header;
  // The partner's VAT id is an attribute of dispatches since 2022 only.
  const bool with_id = h.dispatches() && h.rules == DeclarationRules::From2022;
  for (const Position& p : declaration.positions) {
    // Only written positions become rows, so findings of the whole declaration (PozId 0) never
    // reach a row's reason columns.
    if (p.poz_id <= 0) continue;
    // The origin column goes through file_origin; the reasons are only converted from CP852, not
    // trimmed like the table texts.
    sheet.rows.push_back({number(p.poz_id), cell_text(p.description), cell_text(p.partner_country),
                          cell_text(file_origin(h, p)), cell_text(p.transaction_nature),
                          cell_text(p.commodity_code), cell_text(with_id ? p.partner_id : ""), number(p.mass), number(p.quantity), number(p.value),
                          cell_text(p.mag), cell_text(p.indeks),
                          cp852_to_utf8(reasons(findings, p.poz_id, FindingLevel::kBlocking)),
                          cp852_to_utf8(reasons(findings, p.poz_id, FindingLevel::kWarning))});
  }
  return sheet;
}

ExportSheet lines_sheet(const std::vector<TracedLine>& lines) {
  ExportSheet sheet{"Dokumenty",
                    {"PozId", "Rodzaj", "Numer", "Data", "Kontrahent", "NazwaKontrahenta", "Kraj", "Magazyn",
                     "Indeks", "NazwaTowaru", "Ilosc", "Wartosc", "Waluta", "Kurs", "WartoscPLN"},
                    {}};
  // One row per traced line, in the order trace_lines gives them; the PozId column ties each line
  // to its position's row.
  for (const TracedLine& t : lines) {
    const DocumentLine& l = t.line;
    // The PLN value is rounded to hundredths, halves away from zero: 1234.56 at rate 4.321 is
    // 5334.53376 and is shown as 5334.53.
    sheet.rows.push_back({number(t.poz_id), cell_text(l.document_kind), cell_text(l.document_number),
                          shown_date(l.date), cell_text(l.contractor_kind + " " + l.contractor_code),
                          cell_text(t.contractor_name), cell_text(l.partner_country), cell_text(l.mag),
                          cell_text(l.indeks), cell_text(l.name), scaled(l.quantity_thousandths, 1e3),
                          scaled(l.value_hundredths, 1e2), cell_text(l.currency), scaled(l.rate_millionths, 1e6),
                          std::round(l.value_pln() * 100) / 100});
  }
  return sheet;
}

// A name beside `file` for writing before the file is put in place.
std::filesystem::path beside(const std::filesystem::path& file) {
  std::filesystem::path temporary = file;
  // The process id keeps two processes exporting to the same name apart, e.g.
  // intr_P05.xlsx.tmp4711.
  temporary += ".tmp" + std::to_string(::getpid());
  return temporary;
}

std::string put_in_place(const std::filesystem::path& temporary, const std::filesystem::path& file) {
  std::error_code error;
  // rename replaces an existing target; on failure the temporary is removed and any earlier file
  // stays as it was. The error_code overloads report instead of throwing.
  std::filesystem::rename(temporary, file, error);
  if (!error) return {};
  std::filesystem::remove(temporary, error);
  return "Blad zapisu " + file.string();
}

std::string csv_field(const ExportCell& cell) {
  if (const double* n = std::get_if<double>(&cell)) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *n, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // Stripping runs only when a point is present, so a whole figure such as 100 keeps its zeros.
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    // A negative zero, e.g. a PLN value of -0.004 rounded to hundredths, is written as 0.
    return text == "-0" ? "0" : text;
  }
  std::string quoted = "\"";
  // Every text is quoted and inner quotes doubled (AB"C becomes "AB""C"), so commas stay inside
  // one field.
  for (const char c : std::get<std::string>(cell)) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string write_one_csv(const std::filesystem::path& file, const ExportSheet& sheet) {
  const std::filesystem::path temporary = beside(file);
  {
    // Binary mode lets the CRLF row ends reach the file unchanged.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const auto line = [&](const std::vector<ExportCell>& cells) {
      for (std::size_t i = 0; i < cells.size(); ++i) out << (i > 0 ? "," : "") << csv_field(cells[i]);
      out << "\r\n";
    };
    // The header row is turned into text cells so the column names are quoted like any text.
    line(std::vector<ExportCell>(sheet.columns.begin(), sheet.columns.end()));
    for (const auto& row : sheet.rows) line(row);
    // Closing flushes before the state is tested, so a failure while flushing is also caught and
    // the temporary removed.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return "Blad zapisu " + file.string();
    }
  }
  return put_in_place(temporary, file);
}

bool ends_with_csv(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // The comparison ignores case, so .CSV chooses the CSV writer too; any other extension gets the
  // workbook.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".csv";
}

}  // namespace

std::vector<TracedLine> trace_lines(const Declaration& shown, const Declaration& collected,
                                    const std::vector<DocumentLine>& lines) {
  const bool dispatches = shown.header.dispatches();
  const DeclarationRules rules = shown.header.rules;
  const auto key_of = [dispatches, rules](const Position& p) { return position_key(item_of(p), dispatches, rules); };
  // Written positions of shown are found by grouping key, and each item summed into the collected
  // position of the same key takes its PozId; shown and collected meet only through that key.
  std::map<std::string, int> poz_id_of_position;
  for (const Position& p : shown.positions) {
    // emplace keeps the first PozId when two written positions share a grouping key.
    if (p.poz_id > 0) poz_id_of_position.emplace(key_of(p), p.poz_id);
  }
  std::map<std::string, int> poz_id_of_item;
  for (const Position& p : collected.positions) {
    const auto found = poz_id_of_position.find(key_of(p));
    if (found == poz_id_of_position.end()) continue;
    for (const std::string& item : p.items) poz_id_of_item[item] = found->second;
  }
  std::vector<TracedLine> traced;
  for (const DocumentLine& line : lines) {
    // Lines are keyed under the collected header's rules, as its items were; a line whose item
    // reached no written position is dropped.
    const auto found = poz_id_of_item.find(item_key(line, dispatches, collected.header.rules));
    if (found != poz_id_of_item.end()) traced.push_back({found->second, line, {}});
  }
  return traced;
}

std::string file_origin(const DeclarationHeader& header, const Position& position) {
  // Classic arrivals show partner_country as the origin; every other combination uses
  // origin_country.
  if (header.rules == DeclarationRules::Classic && header.arrivals()) return position.partner_country;
  return position.origin_country;
}

std::vector<ExportSheet> export_sheets(const Declaration& declaration, const std::vector<Finding>& findings,
                                       const std::vector<TracedLine>& lines) {
  // write_csv relies on this order: sheets[0] goes to the given name, sheets[1] to the -dokumenty
  // file.
  return {positions_sheet(declaration, findings), lines_sheet(lines)};
}

std::string write_workbook(const std::filesystem::path& file, const std::vector<ExportSheet>& sheets) {
  // The library reports a failed create on stderr, under the screen run's
  // display: a missing directory, the likely failure, is told apart here.
  std::error_code error;
  // The error_code form makes an unreadable path fail the test instead of throwing.
  if (!std::filesystem::is_directory(file.parent_path().empty() ? "." : file.parent_path(), error))
    return "Blad zapisu " + file.string();
  const std::filesystem::path temporary = beside(file);
  const std::string temporary_name = temporary.string();
  // The workbook goes to the temporary name and is renamed into place only after workbook_close
  // succeeds, so a failed export leaves an earlier file intact.
  lxw_workbook* workbook = workbook_new(temporary_name.c_str());
  if (workbook == nullptr) return "Blad zapisu " + file.string();
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);
  for (const ExportSheet& sheet : sheets) {
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
      const auto col = static_cast<lxw_col_t>(c);
      worksheet_write_string(worksheet, 0, col, sheet.columns[c].c_str(), bold);
      // The width is the longest text in the column, header included, capped at 50 plus 2 of
      // margin; numbers never widen it. Sizes are UTF-8 bytes, so accented letters count twice.
      std::size_t width = sheet.columns[c].size();
      for (const auto& row : sheet.rows) {
        if (const auto* text = std::get_if<std::string>(&row[c])) width = std::max(width, text->size());
      }
      worksheet_set_column(worksheet, col, col, static_cast<double>(std::min<std::size_t>(width, 50) + 2), nullptr);
    }
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
      // Data rows start at row 1, under the bold header in row 0.
      const auto row = static_cast<lxw_row_t>(r + 1);
      for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        if (const double* n = std::get_if<double>(&sheet.rows[r][c])) {
          worksheet_write_number(worksheet, row, col, *n, nullptr);
        } else {
          worksheet_write_string(worksheet, row, col, std::get<std::string>(sheet.rows[r][c]).c_str(), nullptr);
        }
      }
    }
    // The frozen first row keeps the header visible; the autofilter spans the header and every
    // data row, e.g. 10 rows and 14 columns give rows 0..10, columns 0..13.
    worksheet_freeze_panes(worksheet, 1, 0);
    if (!sheet.columns.empty()) {
      worksheet_autofilter(worksheet, 0, 0, static_cast<lxw_row_t>(sheet.rows.size()),
                           static_cast<lxw_col_t>(sheet.columns.size() - 1));
    }
  }
  // workbook_close writes the file and frees the workbook, so nothing of it is touched afterwards.
  if (workbook_close(workbook) != LXW_NO_ERROR) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return "Blad zapisu " + file.string();
  }
  return put_in_place(temporary, file);
}

std::filesystem::path lines_csv_file(const std::filesystem::path& file) {
  // intr_P05.csv gives intr_P05-dokumenty.csv beside it.
  std::filesystem::path second = file;
  second.replace_extension();
  second += "-dokumenty";
  second += file.extension();
  return second;
}

std::string write_csv(const std::filesystem::path& file, const std::vector<ExportSheet>& sheets) {
  // No sheets writes nothing and reports success. The lines file is tried only after the positions
  // file is in place, which then stays even if the second write fails.
  if (sheets.empty()) return {};
  std::string error = write_one_csv(file, sheets[0]);
  if (error.empty() && sheets.size() > 1) error = write_one_csv(lines_csv_file(file), sheets[1]);
  return error;
}

std::string write_export(const std::filesystem::path& file, const std::vector<ExportSheet>& sheets) {
  // The extension alone decides the format.
  return ends_with_csv(file) ? write_csv(file, sheets) : write_workbook(file, sheets);
}

}  // namespace intra
