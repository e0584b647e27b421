// The checklist of a declaration's positions.
#include "intrastat/checklist.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "intrastat/rules_2022.h"

namespace intra {
namespace {

// A commodity code must be exactly this many digits, so "1234567" and "12 45678" both fail
// eight_digits.
constexpr std::size_t kCodeWidth = 8;

// Strips only leading and trailing blanks, so "  DE " becomes "DE"; empty or all-blank text
// becomes empty.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool eight_digits(std::string_view code) {
  return code.size() == kCodeWidth && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The findings of one position, blocking first.
class PositionCheck {
 public:
  // Holds references only, so the position, declaration, lists and output vector must outlive
  // run(); findings are appended to `out`, never replacing what it already holds.
  PositionCheck(const CheckedPosition& position, const CheckedDeclaration& declaration, const ChecklistLists& lists,
                std::vector<Finding>& out)
      : p_(position), d_(declaration), lists_(lists), out_(out) {}

  // Every blocking check runs before any warning, which keeps a position's blocking findings
  // first; checks are independent, so one position can collect several findings.
  void run() {
    const std::string_view code = trimmed(p_.code);
    const std::string_view partner = trimmed(p_.partner);
    if (!eight_digits(code)) block("kod towarowy nie ma 8 cyfr");
    if (partner.empty()) block("brak kraju kontrahenta");
    else if (partner == "PL") block("kraj kontrahenta PL");
    else if (!partner_country_allowed(partner)) block("kraj kontrahenta spoza UE");
    // Negative figures come from corrections larger than the turnover and block; a zero value only
    // warns further down.
    if (p_.value < 0) block("ujemna wartosc (korekta wieksza niz obrot)");
    if (p_.mass < 0) block("ujemna masa (korekta wieksza niz obrot)");
    if (p_.quantity < 0) block("ujemna ilosc uzup. (korekta wieksza niz obrot)");
    const DeclarationRules r = d_.rules_2022 ? DeclarationRules::From2022 : DeclarationRules::Classic;
    // The rules and the direction decide whether a missing VAT id blocks; merged positions get
    // their own reason because their vat_id was blanked when they were built.
    if (rules::partner_id_missing(r, d_.dispatches, p_.vat_id))
      block(p_.merged ? "brak ID kontrahenta (pozycja scalona)" : "brak ID kontrahenta");

    if (p_.value == 0) warn("wartosc 0");
    if (trimmed(p_.origin) == rules::kUnknownOrigin) warn("kraj pochodzenia nieznany (QU)");
    if (trimmed(p_.vat_id) == rules::kUnknownPartnerId)
      warn("kontrahent bez numeru VAT (QV999999999999)");
    // A zero mass warns unless the code is on the mass-free list; a zero quantity warns only when
    // the code is on the tariff list.
    if (p_.mass == 0 && !lists_.mass_free.matches(p_.code)) warn("masa 0, kodu nie ma w kody_cn");
    if (p_.quantity == 0 && lists_.tariff.matches(p_.code)) warn("ilosc uzup. 0, kod z listy isztar");
    if (p_.mass_from_quantity) warn("towar bez wagi: masa = ilosc");
  }

 private:
  // The finding keeps the trimmed code and partner, so a padded "DE " prints as "DE".
  void add(FindingLevel level, std::string reason) {
    out_.push_back({level, p_.poz_id, std::string(trimmed(p_.code)), std::string(trimmed(p_.partner)),
                    std::move(reason)});
  }
  void block(std::string reason) { add(FindingLevel::kBlocking, std::move(reason)); }
  void warn(std::string reason) { add(FindingLevel::kWarning, std::move(reason)); }

  const CheckedPosition& p_;
  const CheckedDeclaration& d_;
  const ChecklistLists& lists_;
  std::vector<Finding>& out_;
};

}  // namespace

bool partner_country_allowed(std::string_view country) {
  // Poland is excluded explicitly before the member-state list is asked.
  return country != "PL" && rules::is_member_state(country);
}

std::vector<Finding> check_declaration(const CheckedDeclaration& declaration, const ChecklistLists& lists) {
  std::vector<Finding> findings;
  // Positions are checked in declaration order, which keeps the findings in position order.
  for (const CheckedPosition& position : declaration.positions) {
    PositionCheck(position, declaration, lists, findings).run();
  }
  // The declaration's own warning, PozId 0, is added after all positions, so it always comes last.
  if (declaration.positions.empty()) {
    findings.push_back({FindingLevel::kWarning, 0, "", "", "deklaracja bez pozycji (zerowa)"});
  }
  return findings;
}

CheckedDeclaration checked_declaration(const Declaration& declaration, const std::vector<Item>& items) {
  const bool dispatches = declaration.header.dispatches();
  std::unordered_set<std::string> weightless;
  for (const Item& item : items) {
    // A product with no positive weight but a nonzero mass is one whose quantity went in as mass;
    // it is recorded by the same key that Position::items uses.
    if (item.weight <= 0 && item.mass != 0) weightless.insert(item.key(dispatches, declaration.header.rules));
  }
  CheckedDeclaration checked;
  checked.dispatches = dispatches;
  checked.rules_2022 = declaration.header.rules == DeclarationRules::From2022;
  for (const Position& position : declaration.positions) {
    // Positions with PozId 0 or below are not written to the file, so they are left out.
    if (position.poz_id <= 0) continue;
    CheckedPosition p;
    p.poz_id = position.poz_id;
    p.code = position.commodity_code;
    p.partner = position.partner_country;
    p.origin = position.origin_country;
    // A merged position of an older table carries no ID_KONTR at all.
    p.vat_id = position.partner_id_missing ? std::string() : position.partner_id;
    p.merged = position.partner_id_missing;
    p.mass = position.mass;
    p.quantity = position.quantity;
    p.value = position.value;
    // The search is skipped when no item was weightless; otherwise the position is marked if any
    // of its item keys is weightless. Merged positions have no items, so they are never marked.
    p.mass_from_quantity = !weightless.empty() && std::any_of(position.items.begin(), position.items.end(),
                                                              [&](const std::string& key) {
                                                                return weightless.count(key) != 0;
                                                              });
    checked.positions.push_back(std::move(p));
  }
  return checked;
}

std::size_t count_level(const std::vector<Finding>& findings, FindingLevel level) {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [level](const Finding& f) { return f.level == level; }));
}

// For example, 2 blocking findings and 1 warning give "Blokujace: 2, ostrzezenia: 1".
std::string findings_summary(const std::vector<Finding>& findings) {
  return "Blokujace: " + std::to_string(count_level(findings, FindingLevel::kBlocking)) +
         ", ostrzezenia: " + std::to_string(count_level(findings, FindingLevel::kWarning));
}

std::string finding_line(const Finding& finding) {
  std::string line = finding.level == FindingLevel::kBlocking ? "BLOKUJACE" : "OSTRZEZENIE";
  // A declaration-level finding (PozId 0) prints only its level and reason, e.g. "OSTRZEZENIE:
  // deklaracja bez pozycji (zerowa)".
  if (finding.poz_id > 0) {
    line += " poz. " + std::to_string(finding.poz_id) + " kod " + (finding.code.empty() ? "-" : finding.code) +
            " kraj " + (finding.country.empty() ? "-" : finding.country);
  }
  return line + ": " + finding.reason;
}

// Reasons are joined in findings order; the result is empty when the position has no findings.
std::string reasons_of(const std::vector<Finding>& findings, int poz_id) {
  std::string joined;
  for (const Finding& f : findings) {
    if (f.poz_id != poz_id) continue;
    if (!joined.empty()) joined += "; ";
    joined += f.reason;
  }
  return joined;
}

}  // namespace intra
