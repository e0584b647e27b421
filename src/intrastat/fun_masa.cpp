// FUN_MASA: net mass of an item from its quantity and weights.
#include "intrastat/fun_masa.h"

#include <cmath>
#include <string>

#include "runtime/newround.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Package sizes carry two decimals, so a quotient a few ulps off a whole
// number (12 / 0.1) still counts as whole.
bool whole(double x) { return std::fabs(x - std::round(x)) < 1e-9; }

}  // namespace

double net_mass(double quantity, double package_size, double weight, bool weight_per_package) {
  double packages = 0;
  if (package_size > 0 && whole(quantity / package_size)) packages = std::round(quantity / package_size);
  if (weight > 0 && quantity != 0) {
    const double kilograms = NEWROUND(weight_per_package ? packages * weight : quantity * weight, 3);
    return std::round(kilograms);  // halves away from zero
  }
  return quantity;
}

double FUN_MASA() {
  WorkArea& item = area("euro");
  const std::string flag = item.get("WAGA_OPA").text();
  return net_mass(item.get("MASA").number(), item.get("OP").number(), item.get("WAGA").number(),
                  !flag.empty() && flag[0] == 'O');
}

}  // namespace intra
