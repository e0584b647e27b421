/*
 * Checks MARGINES, the margin prompt: the fixture fills all 25 rows with one letter per row,
 * presses the given keys and returns the margin as a string of blanks. One test samples the dialog
 * 50 ms in, then checks that the screen, colour and hidden cursor are put back. The other maps
 * answers to margins.
 */
#include "print/margines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "print_file_fixture.h"
#include "screen/colour.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using std::chrono::milliseconds;
using testing::PrintFileFixture;

struct MarginesTest : ::testing::Test, PrintFileFixture {
  std::vector<std::string> before;
  MarginesTest() {
    // A different letter on each row makes any row left unrestored show up in the comparison.
    for (int r = 0; r < 25; ++r) con.say(r, 0, std::string(80, static_cast<char>('a' + r % 26)));
    for (int r = 0; r < 25; ++r) before.push_back(screen_row(r));
  }
  std::string asked(const std::vector<int>& keys) {
    press(keys);
    return MARGINES();
  }
};

TEST_F(MarginesTest, AsksInTheDialogRectangleAndPutsTheScreenBack) {
  con.set_colour("GR+/B");
  std::string label_row;
  Attribute label = 0, frame = 0;
  bool cursor = false;
  clock.at(milliseconds(50), [&] {
    label_row = screen_row(17);
    label = attr(17, 43);
    frame = attr(15, 30);
    cursor = con.cursor_visible();
  });
  EXPECT_EQ(asked({'5', key::kEnter}), "     ");
  // 43 columns from column 30: a frame character, the label centred with its starting 0, and a
  // frame character again.
  EXPECT_EQ(label_row.substr(30, 43),
            "\xba" + std::string(12, ' ') + "Lewy margines:  0" + std::string(12, ' ') + "\xba");
  EXPECT_EQ(label, make_attribute(7, 0, true));  // W+/N
  EXPECT_EQ(frame, make_attribute(0, 7));
  EXPECT_TRUE(cursor);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(screen_row(r), before[r]) << r;
  EXPECT_EQ(con.colour_string(), "GR+/B");
  EXPECT_FALSE(con.cursor_visible());
}

TEST_F(MarginesTest, OnlyAMarginAboveZeroNotLeftWithEscGivesBlanks) {
  struct Case {
    std::vector<int> keys;
    std::string margin;
  };
  // Zero gives no blanks, and Esc drops whatever was typed.
  const std::vector<Case> cases = {
      {{key::kEnter}, ""},                  // 0 as it starts
      {{'1', '2', key::kEnter}, std::string(12, ' ')},
      {{'9', '9', key::kEnter}, std::string(99, ' ')},
      {{'7', key::kEsc}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(asked(c.keys), c.margin) << c.margin.size();
}

}  // namespace
}  // namespace intra
