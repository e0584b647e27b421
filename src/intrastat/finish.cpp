/*
 * Applies the reference code lists to items and turns each item's mass figure into its net mass,
 * changing the items in place. CodeList keeps its keys sorted, so each match is one binary search.
 * apply_reference_lists and finish are independent passes over the same vector.
 */
#include "intrastat/finish.h"

#include <algorithm>
#include <cmath>

#include "intrastat/fun_masa.h"
#include "intrastat/whole_units.h"

namespace intra {

CodeList::CodeList(std::vector<std::string> keys) : keys_(std::move(keys)) { std::sort(keys_.begin(), keys_.end()); }

bool CodeList::matches(const std::string& code) const {
  const auto first = std::lower_bound(keys_.begin(), keys_.end(), code);
  // Only the first key not below the code can begin with it: with keys "0102" and "01012100", the
  // code "0101" lands on "01012100" and matches. An empty list never matches.
  return first != keys_.end() && first->compare(0, code.size(), code) == 0;
}

void apply_reference_lists(std::vector<Item>& items, const CodeList& mass_free, const CodeList& tariff) {
  for (Item& item : items) {
    if (mass_free.matches(item.commodity_code)) item.mass = 0;
    // A default, empty tariff list therefore sets every item's quantity to 0.
    if (!tariff.matches(item.commodity_code)) item.quantity = 0;
  }
}

void finish(std::vector<Item>& items) {
  for (Item& item : items) {
    if (item.indeks.find("RABAT") != std::string::npos) {
      item.quantity = 0;
      item.value = 0;
      continue;
    }
    const double mass = net_mass(static_cast<double>(item.mass), item.package_size, item.weight,
                                 !item.weight_flag.empty() && item.weight_flag[0] == 'O');
    // Masses of kBeyondAnyField or more in size are held at that value with their sign, so llround
    // only sees values it can return.
    item.mass = std::fabs(mass) < static_cast<double>(kBeyondAnyField) ? std::llround(mass)
                                                                        : (mass < 0 ? -kBeyondAnyField : kBeyondAnyField);
  }
}

}  // namespace intra
