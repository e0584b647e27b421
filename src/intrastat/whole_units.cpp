#include "intrastat/whole_units.h"

namespace intra {

std::int64_t add_rounded(std::int64_t whole, WideUnits addend, std::int64_t scale) {
  const WideUnits sum = static_cast<WideUnits>(whole) * scale + addend;
  const WideUnits magnitude = sum < 0 ? -sum : sum;
  WideUnits rounded = (magnitude + scale / 2) / scale;  // halves away from zero
  if (rounded > kBeyondAnyField) rounded = kBeyondAnyField;
  const auto result = static_cast<std::int64_t>(rounded);
  return sum < 0 ? -result : result;
}

bool fits_positions(std::int64_t value, int positions) {
  std::int64_t limit = 1;
  for (int i = 0; i < positions; ++i) limit *= 10;
  return value < limit && value > -(limit / 10);
}

}  // namespace intra
