/*
 * Tests edit_text, a text editor run in a window on the test console that returns the edited text
 * with CR LF line ends. Keys are queued on the virtual terminal before edit_text is called. Ctrl+W
 * saves and leaves, Esc leaves with the original text, and running out of scripted keys throws
 * KeyboardScriptExhausted. TextEditorSettings gives the window corners, line length, tab width,
 * starting line, column and window place, and whether edits are allowed. It also holds a hook,
 * called with a mode and the cursor's line and column, whose return value can take a key or end
 * the edit.
 */
#include "screen/text_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/key_codes.h"
#include "screen/key_script.h"
#include "screen/test_screen.h"

namespace intra {
namespace {

using testing::keys;
using testing::TestScreen;

// Builds the settings for a window from row 2 to 6 and column 5 to 14, both ends included; only
// the line length and tab width vary.
TextEditorSettings window(int line_length = 20, int tab_width = 4) {
  TextEditorSettings s;
  s.top = 2;
  s.left = 5;
  s.bottom = 6;  // five rows
  s.right = 14;  // ten columns
  s.line_length = line_length;
  s.tab_width = tab_width;
  return s;
}

TEST(TextEditor, EditingKeys) {
  // The cursor starts on the first line at column 0 in insert mode, and Ins switches to overwrite.
  // In overwrite Enter does not split the line but moves to the start of the next one, adding a
  // line at the end of the text. Tab from column 1 inserts spaces up to the stop at column 4, and
  // a lone LF in the input is written back as CR LF.
  struct Case {
    const char* name;
    const char* text;
    std::vector<int> typed;  // Ctrl+W is added: save and leave
    const char* expected;
  } cases[] = {
      {"typing inserts at the start", "abc", keys({"xy"}), "xyabc"},
      {"overwrite after Ins", "abc", keys({key::kIns, "xy"}), "xyc"},
      {"typing past the line end pads", "ab", keys({key::kRight, key::kRight, key::kRight, "z"}), "ab z"},
      {"Enter splits the line", "abcd", keys({key::kRight, key::kRight, key::kEnter}), "ab\r\ncd"},
      {"Enter in overwrite moves on", "ab\r\ncd", keys({key::kIns, key::kEnter, "X"}), "ab\r\nXd"},
      {"Enter in overwrite on the last line adds one", "ab",
       keys({key::kIns, key::kEnter, "X"}), "ab\r\nX"},
      {"Backspace at column 0 joins", "ab\r\ncd", keys({key::kDown, key::kBackspace}), "abcd"},
      {"Backspace deletes before the cursor", "abc", keys({key::kEnd, key::kBackspace}), "ab"},
      {"Del at the line end joins the next", "ab\r\ncd", keys({key::kEnd, key::kDel}), "abcd"},
      {"Del removes under the cursor", "abc", keys({key::kDel}), "bc"},
      {"Tab to the next stop", "ab", keys({key::kRight, key::kTab, "x"}), "a   xb"},
      {"Ctrl+N inserts a line above", "ab\r\ncd", keys({key::kDown, key::kCtrlN, "new"}), "ab\r\nnew\r\ncd"},
      {"Ctrl+Y deletes the line", "ab\r\ncd\r\nef", keys({key::kDown, key::kCtrlY}), "ab\r\nef"},
      {"Ctrl+Y on the only line empties it", "ab", keys({key::kCtrlY}), ""},
      {"End then Home", "abc", keys({key::kEnd, "1", key::kHome, "2"}), "2abc1"},
      {"Ctrl+PgDn goes to the text end", "a\r\nb\r\nc", keys({key::kCtrlPgDn, "!"}), "a\r\nb\r\nc!"},
      {"Ctrl+PgUp goes to the text start", "a\r\nb", keys({key::kDown, key::kCtrlPgUp, "!"}), "!a\r\nb"},
      {"Ctrl+Right and Ctrl+Left by words", "one two three",
       keys({key::kCtrlRight, key::kCtrlRight, "X", key::kCtrlLeft, "Y"}), "one two YXthree"},
      {"F keys and Alt keys do nothing", "ab", keys({key::F(2), key::F(5), key::kAltP, key::Alt('X'), "z"}), "zab"},
      {"a lone LF ends a line too", "ab\ncd", keys({key::kDown, "x"}), "ab\r\nxcd"},
      {"typing at the longest line goes on below", "abcde", keys({key::kEnd, "f"}), "abcde\r\nf"},
      {"Up and Down keep their column where they can", "abc\r\nd\r\nefg",
       keys({key::kEnd, key::kDown, key::kDown, "!"}), "abc\r\nd\r\nefg!"},
  };
  for (const Case& c : cases) {
    TestScreen ts;
    std::vector<int> typed = c.typed;
    // Every script ends with Ctrl+W so that edit_text returns the text instead of running out of
    // keys.
    typed.push_back(key::kCtrlW);
    ts.terminal.type(typed);
    // Only the case named for the longest line uses a line length of 5, so typing after "abcde"
    // goes on to a new line; every other case allows 20.
    const int line_length = std::string_view(c.name).find("longest") != std::string_view::npos ? 5 : 20;
    EXPECT_EQ(edit_text(c.text, window(line_length)), c.expected) << c.name;
  }
}

TEST(TextEditor, EscLeavesWithTheTextItWasGiven) {
  TestScreen ts;
  ts.terminal.type(keys({"changed", key::kEsc}));
  // Esc returns the given text exactly, including its trailing line end, even though seven
  // characters were typed.
  EXPECT_EQ(edit_text("a\r\nb\r\n", window()), "a\r\nb\r\n");
}

TEST(TextEditor, ShowsTheWindowAndScrollsBothWays) {
  TestScreen ts;
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
  // Down eight times puts the cursor on line 9, the window then shows 5..9;
  // End scrolls right so that the column after "line 9 of the text" shows.
  std::vector<int> typed(8, key::kDown);
  typed.push_back(key::kEnd);
  ts.terminal.type(typed);
  TextEditorSettings s = window();
  int seen_line = 0;
  int seen_column = -1;
  std::string seen_row;
  s.hook = [&](int mode, int line, int column) {
    if (mode == editor::kKeyUnchanged && ts.con.last_key() == key::kEnd) {
      // asked before End acts: the cursor is still at column 0 of line 9
      seen_line = line;
      seen_column = column;
      seen_row = ts.text(6, 5, 10);
      EXPECT_EQ(ts.con.row(), 6);
      EXPECT_EQ(ts.con.col(), 5);
    }
    return 0;
  };
  // The script has no Ctrl+W, so after End the editor asks for another key and the empty script
  // throws, leaving the screen as End left it.
  EXPECT_THROW(edit_text(text, s), KeyboardScriptExhausted);
  EXPECT_EQ(seen_line, 9);
  EXPECT_EQ(seen_column, 0);
  EXPECT_EQ(seen_row, "line 9 of ");
  // "line 9 of the text" is 18 long: End puts the cursor on column 18, so
  // the window shows columns 9..18 of lines 5..9.
  EXPECT_EQ(ts.text(2, 5, 10), " the text ");
  EXPECT_EQ(ts.text(6, 5, 10), " the text ");
  EXPECT_EQ(ts.con.col(), 14);
  // Row 1 lies just above the window, so the editor must not draw there.
  EXPECT_EQ(ts.text(1, 5, 10), std::string(10, ' '));  // outside the window untouched
}

TEST(TextEditor, StartsAtTheGivenLineColumnAndWindowPlace) {
  TestScreen ts;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "row" + std::to_string(i) + "\r\n";
  ts.terminal.type(keys({"*", key::kCtrlW}));
  TextEditorSettings s = window();
  s.start_line = 20;
  s.start_column = 2;
  s.window_row = 3;
  s.window_column = 2;
  const std::string edited = edit_text(text, s);
  EXPECT_NE(edited.find("ro*w20"), std::string::npos);
  EXPECT_EQ(ts.text(2, 5, 5), "row17");  // line 20 on window row 3
}

TEST(TextEditor, HookModesAndActions) {
  TestScreen ts;
  // 'a' typed at once, then 'b' and 'c' a moment later: the editor is idle
  // before 'b' only.
  ts.terminal.type(keys({"a"}));
  // type_after queues 'b', 'c' and F5 half a second of virtual time later, so the editor goes idle
  // after 'a' and calls the hook once with kIdle.
  ts.terminal.type_after(std::chrono::milliseconds(500), {'b', 'c', key::F(5)});
  std::vector<int> modes;
  TextEditorSettings s = window();
  // The hook is called with kStart on entry, then once per key before it acts: kKeyUnchanged while
  // the text is still as given and kKeyChanged once it differs, with kIdle while waiting.
  // Returning 99 takes the key, so 'c' is never inserted, and kSaveAndLeave on F5 ends with the
  // text so far, "ab".
  s.hook = [&](int mode, int, int) {
    modes.push_back(mode);
    if (mode == editor::kKeyChanged && ts.con.last_key() == 'c') return 99;  // taken by the hook
    if (ts.con.last_key() == key::F(5) && mode != editor::kIdle) return editor::kSaveAndLeave;
    return 0;
  };
  EXPECT_EQ(edit_text("", s), "ab");
  EXPECT_EQ(modes, (std::vector<int>{editor::kStart, editor::kKeyUnchanged, editor::kIdle, editor::kKeyChanged,
                                     editor::kKeyChanged, editor::kKeyChanged}));
}

TEST(TextEditor, ReadOnlyMovesButDoesNotChange) {
  TestScreen ts;
  ts.terminal.type(keys({key::kDown, "xyz", key::kDel, key::kCtrlY, key::kEnter, key::kCtrlW}));
  TextEditorSettings s = window();
  // With editable false the movement keys work, but typing, Del, Ctrl+Y and Enter leave the text
  // unchanged, and Ctrl+W still returns it.
  s.editable = false;
  EXPECT_EQ(edit_text("ab\r\ncd", s), "ab\r\ncd");
}

}  // namespace
}  // namespace intra
