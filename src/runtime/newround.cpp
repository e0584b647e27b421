#include "runtime/newround.h"

#include <cmath>

namespace intra {

double NEWROUND(double x, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double nudged = x + 0.00000001;
  const double rounded = std::round(nudged * scale) / scale;
  // round() of a value that is already whole at this scale gives it back;
  // -0.0 from a small negative input is shown and stored as 0.
  return rounded == 0.0 ? 0.0 : rounded;
}

}  // namespace intra
