#pragma once
// The text editor over a rectangle of the screen: a text shown in a
// window, scrolled both ways, edited with the cursor and editing keys.
//
//   TextEditorSettings s;
//   s.top = 1; s.left = 1; s.bottom = 22; s.right = 78;
//   s.line_length = 160;
//   s.hook = [](int mode, int line, int col) { return mode == 1 && console().last_key() == 27 ? 23 : 0; };
//   text = edit_text(text, s);
//
// Keys: arrows, Home/End (line), PgUp/PgDn (window), Ctrl+PgUp/PgDn
// (text), Ctrl+Home (text start), Ctrl+Left/Right (word), Ins (insert or
// overwrite; insert at the start), Del, Backspace (joins lines at column
// 0), Enter (splits the line in insert mode, goes to the next line's start
// in overwrite mode), Tab (blanks to the next tab stop), Ctrl+N (inserts
// an empty line above the cursor), Ctrl+Y (deletes the cursor's line),
// Ctrl+W (save and leave), Esc (leave). Characters 32..255 are typed; a
// character past the maximum line length continues on a new line. Other
// keys (F keys, Alt keys) do nothing unless the hook acts on them. Keys
// bound as hot keys run their handler, then the window is drawn again.
//
// The hook is called with mode 3 once at the start, with mode 0 each time
// the editor is about to wait with nothing in the keyboard buffer (its
// answer ignored), and after each key is read with mode 1, or 2 once the
// text has been changed; `line` counts from 1, `column` from 0, and the
// console cursor stands on the text cursor. After a key the answer says
// what to do: 0 the key's usual action, 23 save and leave, 27 leave
// without saving, anything else: the key is dropped.
#include <functional>
#include <string>
#include <string_view>

namespace intra {

namespace editor {
inline constexpr int kStart = 3;
inline constexpr int kIdle = 0;
inline constexpr int kKeyUnchanged = 1;
inline constexpr int kKeyChanged = 2;

inline constexpr int kDefault = 0;
inline constexpr int kSaveAndLeave = 23;
inline constexpr int kLeave = 27;
}  // namespace editor

struct TextEditorSettings {
  // The window, screen rows and columns, inclusive.
  int top = 0;
  int left = 0;
  int bottom = 24;
  int right = 79;
  bool editable = true;
  int line_length = 79;  // the longest line typing makes
  int tab_width = 4;
  // Where the cursor starts: text line (from 1) and column (from 0), and
  // the cursor's row and column inside the window; so the window shows
  // the text from line start_line - window_row and column
  // start_column - window_column.
  int start_line = 1;
  int start_column = 0;
  int window_row = 0;
  int window_column = 0;
  std::function<int(int mode, int line, int column)> hook;
};

// Edits `text` (lines joined by CR LF) in the window. Returns the edited
// text, lines joined by CR LF, when left through save-and-leave; the text
// it was given when left otherwise.
std::string edit_text(std::string_view text, const TextEditorSettings& settings);

}  // namespace intra
