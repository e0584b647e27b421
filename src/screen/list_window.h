#pragma once
// A full-screen list in the message window's look: a double frame over the
// whole 80x25 screen in the frame colours ("0/7"), a title and a summary on
// row 1, an optional column header on row 2, the entries on rows 3 to 22 in
// the text colours ("W+/N") with the current one in the frame colours, and
// the keys to use on row 23.
//
//   ListWindow list(con, "KONTROLA DEKLARACJI", entries);
//   list.summary("Blokujace: 3, ostrzezenia: 5").help("Enter - dokumenty  Esc - koniec");
//   while (auto chosen = list.choose(start)) { ...; start = *chosen; }
//
// An entry is one or more rows (every entry the same height, its rows
// separated by '\n' in the text); each row is cut at the frame. Up and Down
// move by one entry, PgUp and PgDn by a page, Home and End to the first and
// the last, none wraps. Enter returns the current entry (from 0), Esc
// returns nothing; hot keys run while the list waits; other keys are
// ignored. The screen under the list is put back however choose() ends.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "screen/console.h"

namespace intra {

class ListWindow {
 public:
  static constexpr int kFirstRow = 3;
  static constexpr int kLastRow = 22;
  static constexpr int kTextCol = 2;
  static constexpr int kTextWidth = 76;

  ListWindow(Console& con, std::string title, std::vector<std::string> entries, int entry_height = 1);

  ListWindow& summary(std::string text);
  ListWindow& header(std::string text);
  ListWindow& help(std::string text);

  // Starts on entry `start` (clamped); nothing after Esc, and at once
  // nothing for a list without entries.
  std::optional<std::size_t> choose(std::size_t start = 0);

  // Entries a page shows.
  std::size_t page() const;

 private:
  void draw(std::size_t top, std::size_t current);

  Console& con_;
  std::string title_, summary_, header_, help_;
  std::vector<std::string> entries_;
  int entry_height_;
};

}  // namespace intra
