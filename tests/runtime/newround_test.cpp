#include "runtime/newround.h"

#include <gtest/gtest.h>

namespace intra {
namespace {

TEST(Newround, RoundsHalvesUpThroughTheNudge) {
  struct Case {
    double x;
    int decimals;
    double expected;
  } cases[] = {
      {2.675, 2, 2.68},      // held as 2.67499999...
      {1.005, 2, 1.01},      // held as 1.00499999...
      {0.125, 2, 0.13},
      {449.99999999, 0, 450},
      {12.34567, 4, 12.3457},
      {-2.5, 0, -2},         // the nudge moves a negative half towards zero
      {-2.51, 0, -3},
      {-0.000000001, 2, 0},  // never -0
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(NEWROUND(c.x, c.decimals), c.expected) << c.x << " to " << c.decimals;
  }
}

}  // namespace
}  // namespace intra
