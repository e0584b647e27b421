#pragma once
// The rounding every computed amount goes through: x is nudged by 1e-8
// before rounding half away from zero to n decimals, so an amount that is
// a hair under a half because of binary fractions (2.675 held as
// 2.67499999...) still rounds up, as the stored amounts of the other
// programs of the system do.
namespace intra {

double NEWROUND(double x, int decimals);

}  // namespace intra
