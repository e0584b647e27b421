#pragma once
// Items -> finished items, on values alone: the reference code lists
// applied (mass-free codes declare mass 0; codes missing from the tariff
// list declare no supplementary quantity), discount items emptied, and
// every other item's quantity turned into its net mass (net_mass,
// fun_masa.h).
#include <string>
#include <vector>

#include "intrastat/declaration.h"

namespace intra {

// The keys of a reference code list (kody_cn KOD, isztar PCN). An item's
// code matches when some key begins with its 8 characters (trailing blanks
// included), as a seek on the list's index finds it.
class CodeList {
 public:
  CodeList() = default;
  explicit CodeList(std::vector<std::string> keys);
  bool matches(const std::string& code) const;

 private:
  std::vector<std::string> keys_;  // sorted
};

// Both lists of a run, as the collection read them.
struct ReferenceLists {
  CodeList mass_free;  // intra\kody_cn
  CodeList tariff;     // intra\isztar
};

void apply_reference_lists(std::vector<Item>& items, const CodeList& mass_free, const CodeList& tariff);

// Discount items (INDEKS holding "RABAT") get quantity and value 0 and keep
// their mass; every other item gets its net mass from its quantity.
void finish(std::vector<Item>& items);

}  // namespace intra
