#include "intrastat/whole_units.h"

namespace intra {

std::int64_t add_rounded(std::int64_t whole, WideUnits addend, std::int64_t scale) {
  // Ordinary figures stay far inside 64 bits, where division is cheap; the
  // same rounding in 128 bits covers the rest.
  constexpr std::int64_t kNarrow = std::int64_t{1} << 61;
  if (whole > -kBeyondAnyField && whole < kBeyondAnyField && addend > -kNarrow && addend < kNarrow &&
      scale > 0 && scale <= 1'000'000'000) {
    const auto narrow_addend = static_cast<std::int64_t>(addend);
    std::int64_t product = 0, sum = 0;
    if (!__builtin_mul_overflow(whole, scale, &product) && !__builtin_add_overflow(product, narrow_addend, &sum) &&
        sum > -kNarrow && sum < kNarrow) {
      const std::int64_t magnitude = sum < 0 ? -sum : sum;
      std::int64_t rounded = (magnitude + scale / 2) / scale;  // halves away from zero
      if (rounded > kBeyondAnyField) rounded = kBeyondAnyField;
      return sum < 0 ? -rounded : rounded;
    }
  }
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
