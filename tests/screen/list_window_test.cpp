/*
 * Tests ListWindow, a framed list drawn on the test console. Its choose(start) returns the index
 * picked with Enter, or nullopt on Esc. Key scripts are typed into the virtual terminal before
 * choose runs, and a hot key bound on the console captures the screen while the window is up. The
 * checks cover cursor movement and its limits, pages of 20 entries, the rows holding the title,
 * summary, header and help, the colours of the current and other rows, putting the screen back,
 * entries of two rows and an empty list.
 */
#include "screen/list_window.h"

#include <gtest/gtest.h>

#include "key_script.h"
#include "screen/key_codes.h"
#include "screen/message_window.h"
#include "test_screen.h"

namespace intra {
namespace {

using testing::keys;
using testing::TestScreen;

// Builds entries numbered from 0, so each entry's text carries its index; 45 entries make more
// than two pages.
std::vector<std::string> numbered(int count) {
  std::vector<std::string> entries;
  for (int i = 0; i < count; ++i) entries.push_back("pozycja " + std::to_string(i));
  return entries;
}

TEST(ListWindow, KeysMoveWithinTheListAndEnterOrEscEnds) {
  // With 45 entries the last index is 44. PgDn and PgUp move 20 entries and stop at the ends, and
  // a start beyond the list is clamped to 44 before any key is read.
  const struct {
    const char* name;
    std::size_t start;
    std::vector<int> script;
    std::optional<std::size_t> chosen;
  } cases[] = {
      {"Enter on the start", 3, keys({key::kEnter}), 3},
      {"Down and Up", 0, keys({key::kDown, key::kDown, key::kUp, key::kEnter}), 1},
      {"Up stops at the first", 0, keys({key::kUp, key::kEnter}), 0},
      {"Down stops at the last", 44, keys({key::kDown, key::kEnter}), 44},
      {"PgDn by a page", 2, keys({key::kPgDn, key::kEnter}), 22},
      {"PgDn stops at the last", 40, keys({key::kPgDn, key::kEnter}), 44},
      {"PgUp by a page", 30, keys({key::kPgUp, key::kEnter}), 10},
      {"PgUp stops at the first", 5, keys({key::kPgUp, key::kEnter}), 0},
      {"Home and End", 7, keys({key::kEnd, key::kEnter}), 44},
      {"Home", 7, keys({key::kHome, key::kEnter}), 0},
      {"start past the end", 99, keys({key::kEnter}), 44},
      {"Esc", 3, keys({key::kDown, key::kEsc}), std::nullopt},
      {"other keys ignored", 3, keys({"x", key::F(2), key::kEnter}), 3},
  };
  for (const auto& c : cases) {
    TestScreen t;
    ListWindow list(t.con, "LISTA", numbered(45));
    t.terminal.type(c.script);
    EXPECT_EQ(list.choose(c.start), c.chosen) << c.name;
    // Every typed key must be consumed, so a case that stops reading early fails here.
    EXPECT_EQ(t.terminal.keys_left(), 0u) << c.name;
  }
}

TEST(ListWindow, DrawsAPageInTheMessageColoursAndPutsTheScreenBack) {
  TestScreen t;
  // This text is written before the window opens; the last checks show it is back once choose
  // returns.
  t.con.say(10, 5, "pod spodem");
  ListWindow list(t.con, "KONTROLA", numbered(45));
  list.summary("Blokujace: 1, ostrzezenia: 2").header("Poz.  Kod").help("Enter - dokumenty  Esc - koniec");
  std::vector<std::string> shots;
  Attribute current{}, other{};
  // The hot key runs inside choose while the window is drawn. It copies all 25 rows, and the
  // attributes it records last come from the second press, when row 5 holds the current entry 22
  // and row 3 holds entry 20.
  t.con.bind_hot_key(key::kAltK, [&] {
    std::string screen;
    for (int r = 0; r < 25; ++r) screen += t.row(r) + "\n";
    shots.push_back(screen);
    current = t.attr(3 + 2, 2);
    other = t.attr(3, 2);
  });
  t.terminal.type(keys({key::kAltK, key::kPgDn, key::kDown, key::kDown, key::kAltK, key::kEsc}));
  EXPECT_EQ(list.choose(0), std::nullopt);
  ASSERT_EQ(shots.size(), 2u);
  // Each captured row is 80 characters plus the newline added in the capture, hence the stride of
  // 81.
  const auto row = [&](std::size_t shot, int r) { return shots[shot].substr(static_cast<std::size_t>(r) * 81, 80); };
  EXPECT_EQ(row(0, 1).substr(2, 8), "KONTROLA");
  // The summary is right-aligned so that it ends at column 78.
  EXPECT_EQ(row(0, 1).substr(78 - 28, 28), "Blokujace: 1, ostrzezenia: 2");
  EXPECT_EQ(row(0, 2).substr(2, 9), "Poz.  Kod");
  EXPECT_EQ(row(0, 3).substr(2, 10), "pozycja 0 ");
  // Twenty entries fill rows 3 to 22, and the help line takes row 23.
  EXPECT_EQ(row(0, 22).substr(2, 11), "pozycja 19 ");
  EXPECT_EQ(row(0, 23).substr(2, 31), "Enter - dokumenty  Esc - koniec");
  // The second page from entry 20, entry 22 current.
  EXPECT_EQ(row(1, 3).substr(2, 11), "pozycja 20 ");
  EXPECT_EQ(row(1, 5).substr(2, 11), "pozycja 22 ");
  EXPECT_EQ(current, kMessageFrame);
  EXPECT_EQ(other, kMessageText);
  EXPECT_EQ(t.text(10, 5, 10), "pod spodem");
  // Row 1 held the title inside the window; after choose it is blank again.
  EXPECT_EQ(t.row(1).substr(2, 8), "        ");
}

TEST(ListWindow, EntriesOfTwoRowsAndAnEmptyList) {
  TestScreen t;
  std::vector<std::string> shot;
  t.con.bind_hot_key(key::kAltK, [&] {
    for (int r = 3; r <= 6; ++r) shot.push_back(t.text(r, 2, 20));
  });
  // The last argument makes each entry take two rows, split at its newline, which halves the page
  // to 10 entries.
  ListWindow list(t.con, "DOKUMENTY", {"FV 1\n  towar A", "FV 2\n  towar B"}, 2);
  EXPECT_EQ(list.page(), 10u);
  t.terminal.type(keys({key::kAltK, key::kDown, key::kEnter}));
  EXPECT_EQ(list.choose(0), 1u);
  EXPECT_EQ(shot, (std::vector<std::string>{"FV 1                ", "  towar A           ", "FV 2                ",
                                            "  towar B           "}));
  ListWindow empty(t.con, "PUSTA", {});
  // An empty list returns nullopt at once without reading a key, so no script is typed.
  EXPECT_EQ(empty.choose(0), std::nullopt);  // no key read
}

}  // namespace
}  // namespace intra
