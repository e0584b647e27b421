/*
 * ListWindow runs a full-screen, scrolling choice from a list of entries. choose() saves the whole
 * screen in a ScreenUnderList and then loops: it keeps the current entry on the visible page,
 * repaints everything with draw(), and reads one key. draw() rebuilds the frame, title, summary,
 * header and help from scratch on every pass, and entry_row() supplies each row of a multi-row
 * entry. The caller sets the texts with the chained setters before calling choose().
 */
#include "screen/list_window.h"

#include <algorithm>

#include "screen/key_codes.h"
#include "screen/message_window.h"

namespace intra {
namespace {

constexpr int kTitleRow = 1;
constexpr int kHeaderRow = 2;
constexpr int kHelpRow = 23;

// One row of an entry's text (empty past its last row), cut or padded to the width.
std::string entry_row(const std::string& entry, int row, int width) {
  // Skips `row` newlines; if the text runs out first, begin becomes npos and the row is blank. For
  // "a\nb", row 1 starts at index 2 and gives "b", and row 2 gives spaces.
  std::size_t begin = 0;
  for (int r = 0; r < row && begin != std::string::npos; ++r) {
    begin = entry.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  std::string text;
  // On the last row find() gives npos, so the length is huge and substr stops at the text's end.
  if (begin != std::string::npos) text = entry.substr(begin, entry.find('\n', begin) - begin);
  // Pads short rows with spaces so a row fully overwrites the one drawn there before.
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// Puts the whole screen and the cursor back when the list ends.
class ScreenUnderList {
 public:
  // Takes the whole screen and the cursor state before anything is drawn. The destructor puts back
  // the screen, then the position, then visibility.
  explicit ScreenUnderList(Console& con)
      : con_(con), saved_(con.save(0, 0, ScreenBuffer::kRows - 1, ScreenBuffer::kCols - 1)),
        row_(con.row()), col_(con.col()), cursor_(con.cursor_visible()) {}
  ~ScreenUnderList() {
    con_.restore(saved_);
    con_.set_pos(row_, col_);
    con_.show_cursor(cursor_);
  }
  ScreenUnderList(const ScreenUnderList&) = delete;
  ScreenUnderList& operator=(const ScreenUnderList&) = delete;

 private:
  Console& con_;
  SavedRegion saved_;
  int row_, col_;
  bool cursor_;
};

}  // namespace

ListWindow::ListWindow(Console& con, std::string title, std::vector<std::string> entries, int entry_height)
    : con_(con), title_(std::move(title)), entries_(std::move(entries)), entry_height_(std::max(1, entry_height)) {}

ListWindow& ListWindow::summary(std::string text) {
  summary_ = std::move(text);
  return *this;
}

ListWindow& ListWindow::header(std::string text) {
  header_ = std::move(text);
  return *this;
}

ListWindow& ListWindow::help(std::string text) {
  help_ = std::move(text);
  return *this;
}

std::size_t ListWindow::page() const {
  // Rows 3 to 22 give 20 rows, so an entry height of 3 shows 6 entries. A height over 20 still
  // counts as one entry per page.
  return static_cast<std::size_t>(std::max(1, (kLastRow - kFirstRow + 1) / entry_height_));
}

void ListWindow::draw(std::size_t top, std::size_t current) {
  ScreenBuffer& screen = con_.screen();
  screen.fill(0, 0, ScreenBuffer::kRows - 1, ScreenBuffer::kCols - 1, ' ', kMessageText);
  con_.box(0, 0, ScreenBuffer::kRows - 1, ScreenBuffer::kCols - 1, BoxType::Double, kMessageFrame);
  con_.say(kTitleRow, kTextCol, title_.substr(0, kTextWidth), kMessageFrame);
  const std::string summary = summary_.substr(0, kTextWidth);
  // Right-aligned so the summary ends at column 77. A 10-character summary starts at column 68.
  con_.say(kTitleRow, kTextCol + kTextWidth - static_cast<int>(summary.size()), summary, kMessageText);
  con_.say(kHeaderRow, kTextCol, header_.substr(0, kTextWidth), kMessageText);
  con_.say(kHelpRow, kTextCol, help_.substr(0, kTextWidth), kMessageText);
  for (std::size_t shown = 0; shown < page() && top + shown < entries_.size(); ++shown) {
    const std::size_t entry = top + shown;
    const Attribute attr = entry == current ? kMessageFrame : kMessageText;
    for (int r = 0; r < entry_height_; ++r) {
      const int row = kFirstRow + static_cast<int>(shown) * entry_height_ + r;
      con_.say(row, kTextCol, entry_row(entries_[entry], r, kTextWidth), attr);
    }
  }
  con_.set_pos(kFirstRow + static_cast<int>(current - top) * entry_height_, kTextCol);
}

std::optional<std::size_t> ListWindow::choose(std::size_t start) {
  if (entries_.empty()) return std::nullopt;
  const ScreenUnderList under(con_);
  con_.show_cursor(false);
  const std::size_t last = entries_.size() - 1;
  std::size_t current = std::min(start, last);
  // Starts on the page that holds `current`. With start 45 and a page of 20, top is 40.
  std::size_t top = current - current % page();
  for (;;) {
    // The current entry is always on the page shown.
    if (current < top) top = current;
    if (current >= top + page()) top = current + 1 - page();
    draw(top, current);
    // The hot-key callback repaints the list with the current top and current entry.
    switch (con_.wait_key_with_hot_keys([&] { draw(top, current); })) {
      case key::kEnter: return current;
      case key::kEsc: return std::nullopt;
      case key::kUp: current = current > 0 ? current - 1 : 0; break;
      case key::kDown: current = std::min(current + 1, last); break;
      case key::kPgUp:
        // Moves the page together with the selection, stopping at 0 rather than wrapping below it.
        current = current > page() ? current - page() : 0;
        top = top > page() ? top - page() : 0;
        break;
      case key::kPgDn:
        current = std::min(current + page(), last);
        // Top never passes the start of the last page. With last 44 and a page of 20, top stops at
        // 40.
        top = std::min(top + page(), last - last % page());
        break;
      case key::kHome: current = 0; break;
      case key::kEnd: current = last; break;
      default: break;
    }
  }
}

}  // namespace intra
