/*
 * Shows a declaration's findings in a list window, lets the user open the document lines behind a
 * finding's position, and then asks whether the file is written. review_findings turns each
 * finding into one row with finding_entry and loops on the list until Esc. On each Enter on a
 * numbered position it fetches that position's lines through the caller's lines_of and hands them
 * to show_lines_of_position, which turns each line into two rows with drill_down_entry. The local
 * helpers turn scaled whole numbers, dates and printf formats into the fixed-width text of those
 * rows.
 */
#include "intrastat/findings_screen.h"

#include <cstdio>

#include "runtime/date.h"
#include "screen/list_window.h"
#include "screen/message_window.h"
#include "screen/yes_no_question.h"

namespace intra {
namespace {

// The captions' column widths follow finding_entry's format: "Rodzaj  " is the 7-wide level plus a
// blank, "Poz. " the 4-wide PozId plus a blank, and so on.
constexpr char kFindingsHeader[] = "Rodzaj  Poz. Kod       Kraj Powod";
constexpr char kLinesHeader[] = "Rd  Numer    Data       Kontrahent  /  towar, ilosc, wartosc, waluta x kurs";

// A figure kept as a whole number of 1/10^decimals, written with that many
// decimals; trailing zeros beyond `shown` decimals dropped.
std::string decimal_text(std::int64_t scaled, int decimals, int shown) {
  // For example, decimals 3 gives unit 1000.
  std::int64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  const bool negative = scaled < 0;
  // The magnitude is taken in unsigned arithmetic, so the most negative 64-bit value is negated
  // without signed overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  const auto u = static_cast<std::uint64_t>(unit);
  std::string fraction = std::to_string(magnitude % u);
  // Leading zeros restore the digits the remainder lost: 1205 with 2 decimals leaves remainder 5,
  // padded to "05", giving "12.05".
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  while (static_cast<int>(fraction.size()) > shown && fraction.back() == '0') fraction.pop_back();
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / u);
  return fraction.empty() ? text : text + "." + fraction;
}

// The text is cut at 255 characters, because snprintf never writes past the buffer.
std::string formatted(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// The date arrives as YYYYMMDD text; an empty date becomes ten blanks, so the row still has a date
// column.
std::string shown_date(const std::string& yyyymmdd) {
  const Date date = Date::from_dtos(yyyymmdd);
  return date.empty() ? std::string(10, ' ') : date.dtoc();
}

}  // namespace

std::string finding_entry(const Finding& finding) {
  // A PozId of 0 or below leaves the position column blank.
  const std::string poz = finding.poz_id > 0 ? std::to_string(finding.poz_id) : "";
  return formatted("%-7s %4s %-9s %-4s %s", finding.level == FindingLevel::kBlocking ? "BLOKUJE" : "uwaga",
                   poz.c_str(), finding.code.c_str(), finding.country.c_str(), finding.reason.c_str());
}

std::string drill_down_entry(const TracedLine& traced) {
  const DocumentLine& l = traced.line;
  // The precision in each conversion cuts a longer text to the column's width: a 10-character
  // document number shows only its first 8.
  const std::string first = formatted("%-3.3s %-8.8s %s %-1.1s %-8.8s %s", l.document_kind.c_str(),
                                      l.document_number.c_str(), shown_date(l.date).c_str(),
                                      l.contractor_kind.c_str(), l.contractor_code.c_str(),
                                      traced.contractor_name.c_str());
  // Quantity keeps all three decimals (1500 gives "1.500"), value both, and the rate at least two
  // of its six.
  const std::string second = formatted(
      "    %-1.1s %-8.8s %-14.14s %10s %12s %-3.3s x %s", l.mag.c_str(), l.indeks.c_str(), l.name.c_str(),
      decimal_text(l.quantity_thousandths, 3, 3).c_str(), decimal_text(l.value_hundredths, 2, 2).c_str(),
      l.currency.c_str(), decimal_text(l.rate_millionths, 6, 2).c_str());
  return first + "\n" + second;
}

void show_lines_of_position(const Finding& finding, const std::vector<TracedLine>& lines, Console& con) {
  if (lines.empty()) {
    // A merged position of another installation has no lines here.
    OKNO_("Brak dokumentow tej pozycji", con);
    return;
  }
  std::vector<std::string> entries;
  for (const TracedLine& line : lines) entries.push_back(drill_down_entry(line));
  ListWindow list(con, "DOKUMENTY POZYCJI " + std::to_string(finding.poz_id) + ": " + finding.code + " " + finding.country,
                  entries, 2);
  list.summary("Linii: " + std::to_string(lines.size())).header(kLinesHeader).help("Esc - powrot do listy uwag");
  // The cursor stays on the last row chosen, so each new choose starts where the user was.
  std::size_t at = 0;
  // Enter on a line has nothing more to show: the list stays until Esc.
  while (const auto chosen = list.choose(at)) at = *chosen;
}

bool review_findings(const std::vector<Finding>& findings, const LinesOfPosition& lines_of, Console& con) {
  // Returning before any window is built means no key is read when there is nothing to review.
  if (findings.empty()) return true;
  std::vector<std::string> entries;
  for (const Finding& f : findings) entries.push_back(finding_entry(f));
  ListWindow list(con, "KONTROLA DEKLARACJI", entries);
  list.summary(findings_summary(findings))
      .header(kFindingsHeader)
      .help("Enter - dokumenty pozycji   Esc - dalej");
  std::size_t at = 0;
  // choose gives an index on Enter and nothing on Esc; the drill-down returns to the same row.
  while (const auto chosen = list.choose(at)) {
    at = *chosen;
    const Finding& finding = findings[at];
    // Only findings tied to a position (poz_id above 0) open the drill-down; Enter on any other
    // finding does nothing more.
    if (finding.poz_id > 0) show_lines_of_position(finding, lines_of(finding.poz_id), con);
  }
  // The question's proposed answer is "N" whenever at least one finding blocks, and "T" otherwise;
  // the user's answer is returned.
  const bool blocking = count_level(findings, FindingLevel::kBlocking) > 0;
  return OKNO("Zapisac deklaracje mimo uwag ?", blocking ? "N" : "T", con);
}

}  // namespace intra
