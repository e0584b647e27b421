#include "intrastat/declaration_check.h"

#include <cmath>
#include <map>
#include <set>

#include "intrastat/collection_tables.h"
#include "intrastat/group.h"
#include "intrastat/ist_xml.h"
#include "intrastat/line_source.h"
#include "runtime/public_variables.h"
#include "screen/text_helpers.h"
#include "storage/file_system.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kContractorAreas[] = {3, 103, 104, 203};  // KTO O, D, P, F
constexpr char kContractorKinds[] = "ODPF";

std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

ChecklistLists lists_of(const DeclarationOutcome& outcome) {
  return {outcome.lists.mass_free, outcome.lists.tariff};
}

// The grouping key of every written position, by its PozId.
std::map<int, std::string> keys_by_poz_id(const Declaration& declaration) {
  std::map<int, std::string> keys;
  for (const Position& p : declaration.positions) {
    if (p.poz_id > 0)
      keys[p.poz_id] = position_key(item_of(p), declaration.header.dispatches(), declaration.header.rules);
  }
  return keys;
}

// The contractor's name (NODB) from the register of its kind; empty when
// the register is not open or has no such contractor.
std::string contractor_name(const DocumentLine& line) {
  const std::string kinds = kContractorKinds;
  const std::size_t kind = line.contractor_kind.empty() ? std::string::npos : kinds.find(line.contractor_kind[0]);
  if (kind == std::string::npos) return {};
  WorkArea& contractors = area(kContractorAreas[kind]);
  if (!contractors.used() || contractors.field_pos("NODB") == 0) return {};
  return contractors.seek(Value(line.contractor_code)) ? trim(contractors.get("NODB").text()) : std::string();
}

// The working month's line and header tables, or another month's opened
// for the time of the reading and closed afterwards.
class MonthTables {
 public:
  explicit MonthTables(const DeclarationHeader& header) : caller_(SELECT()) {
    const std::string month = STR2(header.year) + "\\" + STR2(header.month);
    other_ = trim(publics().text("HH")) != month;
    if (other_) opened_ = open_other_month(month).empty();
    DBSELECTAREA(caller_);
  }
  ~MonthTables() {
    if (other_) {
      for (const int number : {kOtherLinesArea, kOtherHeadersArea}) {
        DBSELECTAREA(number);
        DBCLOSEAREA();
      }
    }
    DBSELECTAREA(caller_);
  }
  MonthTables(const MonthTables&) = delete;
  MonthTables& operator=(const MonthTables&) = delete;

  bool opened() const { return opened_; }
  WorkArea& lines() const { return area(other_ ? kOtherLinesArea : kLinesArea); }
  WorkArea& headers() const { return area(other_ ? kOtherHeadersArea : kHeadersArea); }

 private:
  int caller_;
  bool other_ = false;
  bool opened_ = true;
};


// What the file cannot carry as the tables hold it (ist_xml.h): said as
// warnings of the whole declaration. A position without its VAT id is left
// out here: the checklist names it, as blocking.
void add_file_findings(const Declaration& declaration, std::vector<Finding>& findings) {
  for (std::string& text : ist_file_findings(declaration)) {
    if (text.rfind("Brak ID kontrahenta", 0) == 0) continue;
    findings.push_back({FindingLevel::kWarning, 0, "", "", std::move(text)});
  }
}

}  // namespace

std::vector<Finding> check_run(const DeclarationOutcome& outcome) {
  std::vector<Finding> findings =
      check_declaration(checked_declaration(outcome.declaration, outcome.items), lists_of(outcome));
  add_file_findings(outcome.declaration, findings);
  return findings;
}

std::vector<Finding> check_merged(const Declaration& merged, const DeclarationOutcome& outcome) {
  const std::map<int, std::string> own_keys = keys_by_poz_id(outcome.declaration);
  std::set<std::string> weightless;
  for (const CheckedPosition& p : checked_declaration(outcome.declaration, outcome.items).positions) {
    if (p.mass_from_quantity) weightless.insert(own_keys.at(p.poz_id));
  }
  const std::map<int, std::string> merged_keys = keys_by_poz_id(merged);
  CheckedDeclaration checked = checked_declaration(merged, {});
  for (CheckedPosition& p : checked.positions) {
    p.merged = true;
    p.mass_from_quantity = weightless.count(merged_keys.at(p.poz_id)) != 0;
  }
  std::vector<Finding> findings = check_declaration(checked, lists_of(outcome));
  add_file_findings(merged, findings);
  return findings;
}

std::vector<TracedLine> read_traced_lines(const Declaration& shown, const Declaration& collected, int poz_id) {
  const DeclarationHeader& header = collected.header;
  const MonthTables month(header);
  if (!month.opened()) return {};
  WorkArea& headers = month.headers();
  std::vector<DocumentLine> lines;
  // The headers are searched by document through their first index, as the
  // collection searches them.
  const int order = headers.used() ? headers.set_order(1) : 0;
  read_document_lines(month.lines(), headers, header, [&](const DocumentLine& line) { lines.push_back(line); });
  if (headers.used()) headers.set_order(order);

  std::vector<TracedLine> traced = trace_lines(shown, collected, lines);
  if (poz_id > 0) std::erase_if(traced, [poz_id](const TracedLine& t) { return t.poz_id != poz_id; });
  for (TracedLine& t : traced) t.contractor_name = contractor_name(t.line);
  return traced;
}

std::string export_declaration(const std::filesystem::path& file, const Declaration& shown,
                               const Declaration& collected, const std::vector<Finding>& findings) {
  return write_export(file, export_sheets(shown, findings, read_traced_lines(shown, collected)));
}

std::string declaration_workbook_name(const DeclarationHeader& header) {
  return "TXT\\intr_" + std::string(1, header.type) + STR2(header.month) + ".xlsx";
}

}  // namespace intra
