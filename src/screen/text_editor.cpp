/*
 * Implements edit_text with a TextEditor that holds the text as an EditedText, a cursor (row_ and
 * col_, both from 0) and the text coordinates of the window's top-left corner (top_line_,
 * left_col_). run() loops: it draws, lets the hook answer, then hands the key to act(). act()
 * handles movement keys for every editor and editing keys only when the settings allow editing.
 * After each key keep_cursor_in_window scrolls the window to the cursor, and show() calls it again
 * before drawing. The settings are held by reference and live as long as the edit_text call.
 */
#include "screen/text_editor.h"

#include <algorithm>
#include <cstddef>

#include "screen/console.h"
#include "screen/edited_text.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

// Only a blank separates words.
bool is_word_char(char c) { return c != ' '; }

class TextEditor {
 public:
  TextEditor(std::string_view text, const TextEditorSettings& s)
      : con_(console()),
        s_(s),
        text_(text),
        height_(std::max(1, s.bottom - s.top + 1)),
        width_(std::max(1, s.right - s.left + 1)),
        max_length_(static_cast<std::size_t>(std::max(1, s.line_length))),
        tab_(static_cast<std::size_t>(std::max(1, s.tab_width))) {
    // A start_line of 0 or less means the first line; a start_line past the end means the last
    // line.
    row_ = std::min(static_cast<std::size_t>(std::max(1, s.start_line) - 1), text_.line_count() - 1);
    col_ = static_cast<std::size_t>(std::max(0, s.start_column));
    const std::size_t wrow = static_cast<std::size_t>(std::clamp(s.window_row, 0, height_ - 1));
    const std::size_t wcol = static_cast<std::size_t>(std::clamp(s.window_column, 0, width_ - 1));
    top_line_ = row_ >= wrow ? row_ - wrow : 0;
    left_col_ = col_ >= wcol ? col_ - wcol : 0;
  }

  std::string run(std::string_view original) {
    show();
    if (s_.hook) s_.hook(editor::kStart, line_number(), column_number());
    for (;;) {
      show();
      // The idle call comes only when no key is waiting. Its answer is ignored, and the cursor is
      // put back on the text cursor afterwards.
      if (s_.hook && con_.next_key() == 0) {
        s_.hook(editor::kIdle, line_number(), column_number());
        place_cursor();
      }
      const int k = con_.wait_key_with_hot_keys([this] { show(); });
      int answer = editor::kDefault;
      if (s_.hook) {
        place_cursor();
        answer = s_.hook(changed_ ? editor::kKeyChanged : editor::kKeyUnchanged, line_number(), column_number());
      }
      if (answer == editor::kSaveAndLeave) return text_.joined();
      if (answer == editor::kLeave) return std::string(original);
      // Any answer other than 0, 23 or 27 drops the key.
      if (answer != editor::kDefault) continue;  // the hook took the key
      // Esc and Ctrl+W are looked at only after the hook, so a hook can take them over.
      if (k == key::kEsc) return std::string(original);
      if (k == key::kCtrlW) return text_.joined();
      act(k);
      keep_cursor_in_window();
    }
  }

 private:
  int line_number() const { return static_cast<int>(row_ + 1); }
  int column_number() const { return static_cast<int>(col_); }
  std::size_t last_row() const { return text_.line_count() - 1; }
  std::size_t line_size() const { return text_.line(row_).size(); }
  // The cursor may go right up to the maximum line length or the line's end, whichever is larger,
  // so it can stand in blank space past a short line.
  std::size_t col_limit() const { return std::max(max_length_, line_size()); }

  void act(int k) {
    switch (k) {
      case key::kUp:
        if (row_ > 0) --row_;
        return;
      case key::kDown:
        if (row_ < last_row()) ++row_;
        return;
      case key::kLeft:
        if (col_ > 0) --col_;
        return;
      case key::kRight:
        if (col_ < col_limit()) ++col_;
        return;
      case key::kHome:
        col_ = 0;
        return;
      case key::kEnd:
        col_ = line_size();
        return;
      case key::kPgUp:
        page(-height_);
        return;
      case key::kPgDn:
        page(height_);
        return;
      case key::kCtrlPgUp:
      case key::kCtrlHome:
        row_ = 0;
        col_ = 0;
        return;
      case key::kCtrlPgDn:
        row_ = last_row();
        col_ = line_size();
        return;
      case key::kCtrlLeft:
        word_left();
        return;
      case key::kCtrlRight:
        word_right();
        return;
      case key::kIns:
        insert_ = !insert_;
        return;
      default:
        break;
    }
    if (!s_.editable) return;
    switch (k) {
      case key::kEnter:
        if (insert_) {
          text_.split(row_, col_);
          changed_ = true;
        } else if (row_ == last_row()) {
          text_.split(row_, line_size());
          changed_ = true;
        }
        ++row_;
        col_ = 0;
        return;
      case key::kBackspace:
        backspace();
        return;
      case key::kDel:
        text_.erase(row_, col_);
        changed_ = true;
        return;
      case key::kTab: {
        // Columns to the next tab stop: col 5 with tab 4 gives n = 3, landing on column 8.
        const std::size_t n = tab_ - col_ % tab_;
        if (insert_) {
          for (std::size_t i = 0; i < n; ++i) type(' ');
        } else {
          col_ = std::min(col_ + n, col_limit());
        }
        return;
      }
      case key::kCtrlN:
        text_.insert_line(row_);
        changed_ = true;
        return;
      case key::kCtrlY:
        text_.delete_line(row_);
        // Deleting the last line pulls the cursor up to the new last line.
        row_ = std::min(row_, last_row());
        changed_ = true;
        return;
      default:
        if (k >= 32 && k <= 255) type(static_cast<char>(k));
        return;  // F keys, Alt keys and the remaining Ctrl keys do nothing
    }
  }

  void type(char c) {
    // At the maximum length the rest of the line moves to a new line and the character starts it.
    if (col_ >= max_length_) {
      // Past the longest line: what follows the cursor goes on with the
      // character on a new line.
      text_.split(row_, col_);
      ++row_;
      col_ = 0;
    }
    text_.put(row_, col_, c, insert_);
    ++col_;
    changed_ = true;
  }

  void backspace() {
    if (col_ > 0) {
      --col_;
      // Past the line's end Backspace only moves the cursor back.
      if (col_ < line_size()) text_.erase(row_, col_);
      changed_ = true;
      return;
    }
    if (row_ == 0) return;
    --row_;
    col_ = line_size();
    // At column 0 the line joins the one above, and the cursor stands at the joint.
    text_.join_next(row_);
    changed_ = true;
  }

  void page(int delta) {
    const long long last = static_cast<long long>(last_row());
    // Cursor and window move by the same clamped shift. With 100 lines, height 20 and row 5, PgDn
    // moves the cursor to 25 and adds 20 to top_line_, which never goes past 81 (100 - 20 + 1).
    const long long moved = std::clamp(static_cast<long long>(row_) + delta, 0LL, last);
    const long long shift = moved - static_cast<long long>(row_);
    const long long max_top = std::max(0LL, last - height_ + 1);
    top_line_ = static_cast<std::size_t>(std::clamp(static_cast<long long>(top_line_) + shift, 0LL, max_top));
    row_ = static_cast<std::size_t>(moved);
  }

  void word_left() {
    const std::string& l = text_.line(row_);
    std::size_t c = std::min(col_, l.size());
    while (c > 0 && !is_word_char(l[c - 1])) --c;
    while (c > 0 && is_word_char(l[c - 1])) --c;
    col_ = c;
  }

  void word_right() {
    const std::string& l = text_.line(row_);
    std::size_t c = col_;
    while (c < l.size() && is_word_char(l[c])) ++c;
    while (c < l.size() && !is_word_char(l[c])) ++c;
    col_ = c;
  }

  void keep_cursor_in_window() {
    const auto h = static_cast<std::size_t>(height_);
    const auto w = static_cast<std::size_t>(width_);
    if (row_ < top_line_) top_line_ = row_;
    // Scrolls only as far as needed, so the cursor lands on the window's last row.
    if (row_ >= top_line_ + h) top_line_ = row_ - h + 1;
    if (col_ < left_col_) left_col_ = col_;
    if (col_ >= left_col_ + w) left_col_ = col_ - w + 1;
  }

  void show() {
    keep_cursor_in_window();
    const auto w = static_cast<std::size_t>(width_);
    for (int r = 0; r < height_; ++r) {
      const std::size_t index = top_line_ + static_cast<std::size_t>(r);
      std::string shown(w, ' ');
      if (index < text_.line_count()) {
        const std::string& l = text_.line(index);
        // Copies the visible slice of the line; rows past the text and lines shorter than
        // left_col_ show blanks.
        if (left_col_ < l.size()) shown.replace(0, std::min(w, l.size() - left_col_), l, left_col_, w);
      }
      con_.say(s_.top + r, s_.left, shown);
    }
    place_cursor();
  }

  void place_cursor() {
    con_.set_pos(s_.top + static_cast<int>(row_ - top_line_), s_.left + static_cast<int>(col_ - left_col_));
  }

  Console& con_;
  const TextEditorSettings& s_;
  EditedText text_;
  const int height_;
  const int width_;
  const std::size_t max_length_;
  const std::size_t tab_;
  std::size_t row_ = 0;
  std::size_t col_ = 0;
  std::size_t top_line_ = 0;
  std::size_t left_col_ = 0;
  bool insert_ = true;
  bool changed_ = false;
};

}  // namespace

std::string edit_text(std::string_view text, const TextEditorSettings& settings) {
  TextEditor editor(text, settings);
  return editor.run(text);
}

}  // namespace intra
