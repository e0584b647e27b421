#pragma once
// The checklist of a declaration: what is wrong or doubtful in the
// positions the file will hold, found before the file is filed.
//
// Pure: it reads the positions and the two reference code lists given to it,
// nothing else. Every finding names its position (PozId, the running number
// the file gives it), the commodity code and the partner country, and a short
// reason. Blocking findings would make the file refused or plainly wrong;
// warnings are worth a look but may be right.
//
// Invariant: the findings come in position order (the declaration's own
// finding, PozId 0, last), and within a position blocking ones first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intrastat/declaration.h"
#include "intrastat/finish.h"

namespace intra {

// What the checklist reads of one position, as the file will write it.
struct CheckedPosition {
  int poz_id = 0;            // PozId, from 1
  std::string code;          // KODTOWARU
  std::string partner;       // KODKRAJU_W: country of destination or consignment
  std::string origin;        // KODKRAJU_P
  std::string vat_id;        // ID_KONTR: the partner's VAT id (dispatches under the 2022 rules)
  std::int64_t mass = 0;     // MASA, kilograms
  std::int64_t quantity = 0; // ILOSC, supplementary quantity
  std::int64_t value = 0;    // WARTOSC, national currency
  // A product of the position has no weight, so its quantity went in as its mass.
  bool mass_from_quantity = false;
  // The position came from another installation's declaration table by a merge.
  bool merged = false;
};

struct CheckedDeclaration {
  bool dispatches = false;   // type "W"
  bool rules_2022 = false;   // periods from January 2022: partner VAT ids and origins declared
  std::vector<CheckedPosition> positions;  // only those the file writes, in file order
};

enum class FindingLevel { kBlocking, kWarning };

struct Finding {
  FindingLevel level = FindingLevel::kWarning;
  int poz_id = 0;            // 0: the declaration as a whole
  std::string code;
  std::string country;
  std::string reason;        // short Polish text without diacritics
  bool operator==(const Finding&) const = default;
};

struct ChecklistLists {
  const CodeList& mass_free;  // intra\kody_cn: codes whose net mass is declared as 0
  const CodeList& tariff;     // intra\isztar: codes that carry a supplementary quantity
};

std::vector<Finding> check_declaration(const CheckedDeclaration& declaration, const ChecklistLists& lists);

// What the checklist reads of a declaration: the positions the file writes
// (PozId > 0), in file order. `items` are the finished items the positions
// were summed from (Position::items names them by Item::key()); a position
// with an item whose product has no weight, so that its quantity went in as
// its mass, is marked. Positions merged from another installation have no
// items here.
CheckedDeclaration checked_declaration(const Declaration& declaration, const std::vector<Item>& items);

// The partner-country codes a declaration may carry: the member states other
// than Poland in their ISO form (Greece "GR") and "XI" for Northern Ireland.
bool partner_country_allowed(std::string_view country);

std::size_t count_level(const std::vector<Finding>& findings, FindingLevel level);
// "Blokujace: 3, ostrzezenia: 5"
std::string findings_summary(const std::vector<Finding>& findings);
// One line per finding, as the headless run prints it:
// "BLOKUJACE poz. 3 kod 12345678 kraj DE: ujemna wartosc"
std::string finding_line(const Finding& finding);
// All the reasons of one position, joined by "; " (the export's column).
std::string reasons_of(const std::vector<Finding>& findings, int poz_id);

}  // namespace intra
