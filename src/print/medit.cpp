/*
 * Edits a print file full screen and saves it on leaving. MEDIT converts the file to code page 852
 * and runs the text editor with MEMOFUNC as its hook, then converts the text back. MEMOFUNC keeps
 * the status line current and turns Esc, F5 and Alt+P into save-and-leave. For F5, MEDIT re-enters
 * the editor at the saved position, and the next hook call prints the current text. The shared
 * MeditRun carries the text, the flags and the positions between these calls.
 */
#include "print/medit.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "print/printer_output.h"
#include "print/viewer_services.h"
#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/text_editor.h"
#include "storage/file_system.h"

namespace intra {
namespace {

// The editing window sits one cell inside the frame drawn from row 0 to 23 and column 0 to 79.
constexpr int kTop = 1, kLeft = 1, kBottom = 22, kRight = 78;
constexpr int kLineLength = 160;
constexpr int kTabWidth = 4;
constexpr int kStatusRow = 24;
constexpr const char* kBright = "W+";

// The whole file as it stands ("" when it cannot be read).
std::string read_whole(const std::string& file) {
  std::unique_ptr<File> f = file_system().open(file, OpenMode::Read);
  if (!f) return {};
  const std::optional<std::uint64_t> size = f->size();
  if (!size) return {};
  std::string bytes(static_cast<std::size_t>(*size), '\0');
  const long long got = f->read_at(0, bytes.data(), bytes.size());
  // A failed read (a negative count) leaves the text empty.
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// The file replaced by `text` through the printer output, as every report
// writes its file, in the file's own character set.
void write_whole(const std::string& file, const std::string& text) {
  ReportRedirection to_file(file);
  // Nothing is written when the redirection failed to open; the text is converted back to the
  // charset recorded for the run.
  if (to_file.opened()) printer_output().text(from_cp852(medit_run().charset, text));
}

std::string padded4(int n) {
  std::string s = std::to_string(n);
  // Left-aligned in four cells, so 7 becomes "7" and three blanks; longer numbers are not cut.
  if (s.size() < 4) s.append(4 - s.size(), ' ');
  return s;
}

void draw_frame(Console& con) {
  con.box(0, 0, 23, 79, BoxType::Single);
  con.clear_rect(kStatusRow, 0, kStatusRow, 79);
  con.say(kStatusRow, 0, "L ");
  con.say(kStatusRow, 8, "K ");
  con.say(kStatusRow, 18, "^N/^Y-wstaw/skasuj wiersz ");
  con.say(kStatusRow, 50, "F5 - Druk");
  con.say(kStatusRow, 67, "Esc - Wyjscie");
  con.say_in(kBright, kStatusRow, 18, "^N");
  con.say_in(kBright, kStatusRow, 21, "^Y");
  con.say_in(kBright, kStatusRow, 50, "F5");
  con.say_in(kBright, kStatusRow, 67, "Esc");
  con.set_colour("");
  con.show_cursor(true);
}

TextEditorSettings editor_settings() {
  TextEditorSettings s;
  s.top = kTop;
  s.left = kLeft;
  s.bottom = kBottom;
  s.right = kRight;
  s.line_length = kLineLength;
  s.tab_width = kTabWidth;
  s.hook = MEMOFUNC;
  return s;
}

// F5 pressed in the editor before: ask for the printer and print the
// text as it stands now, then go on editing.
void print_current_text(Console& con, MeditRun& run) {
  // The whole screen is saved because the prompt and the printing draw over it.
  const SavedRegion screen = con.save(0, 0, 24, 79);
  ViewerServices& services = viewer_services();
  if (services.printing() && services.drukowac()) {
    // The file is rewritten first so that the printout matches the text as edited so far.
    write_whole(run.PCFILENAME, run.CTXT);
    services.file_to_printer(run.PCFILENAME);
  }
  con.show_cursor(true);
  con.restore(screen);
}

}  // namespace

MeditRun& medit_run() {
  static MeditRun run;
  return run;
}

bool MEDIT(const std::string& file) {
  // The charset is taken from the start of the stored text; a missing file gives empty text.
  const std::string stored = file_system().exists(file) ? read_whole(file) : std::string();
  return MEDIT(file, charset_of_start(stored));
}

bool MEDIT(const std::string& file, PrintFileCharset charset) {
  Console& con = console();
  MeditRun& run = medit_run();
  // Resetting the run sets PIERWSZY again and clears any Alt+P left from an earlier run.
  run = MeditRun{};
  run.PCFILENAME = file;
  // A missing file is created first so that the read below and the final save have a file to work
  // on.
  if (!file_system().exists(file)) write_whole(file, std::string("\r\n\x1A"));
  run.BYLO_F5 = false;
  con.set_colour("");
  const SavedRegion screen = con.save(0, 0, 24, 79);
  const std::string stored = read_whole(file);
  run.charset = charset;
  run.CTXT = to_cp852(run.charset, stored);
  draw_frame(con);

  run.CTXT = edit_text(run.CTXT, editor_settings());
  // Each F5 leaves the editor with BYLO_F5 set; the loop re-enters it, and the next hook call
  // clears the flag and prints. The loop ends when the editor is left without the flag set.
  while (run.BYLO_F5) {
    TextEditorSettings again = editor_settings();
    again.start_line = run.LROW;
    again.start_column = run.LCOL;
    // The hook saved absolute screen positions, so the window offset is that position minus the
    // window's top-left; cursor row 5 gives window row 4.
    again.window_row = run.OROW - kTop;
    again.window_column = run.OCOL - kLeft;
    run.CTXT = edit_text(run.CTXT, again);
  }

  // CR LF is appended on every save.
  write_whole(file, run.CTXT + "\r\n");
  // The PDF is made only after the save, so it is built from the edited file.
  if (run.BYLO_ALT_P && viewer_services().make_pdf) viewer_services().make_pdf(file);
  con.restore(screen);
  con.show_cursor(false);
  return true;
}

int MEMOFUNC(int mode, int line, int column) {
  Console& con = console();
  MeditRun& run = medit_run();
  // The cursor is recorded before the status writes move it, and put back below.
  run.OROW = con.row();
  run.OCOL = con.col();
  con.say_in(kBright, kStatusRow, 2, padded4(line));
  con.say_in(kBright, kStatusRow, 10, padded4(column));
  con.set_colour("");
  con.set_pos(run.OROW, run.OCOL);
  // The start call only refreshes the status line.
  if (mode == editor::kStart) return editor::kDefault;

  int k = con.last_key();
  // The first call of a run ignores the last key, so a key from before the editor started does
  // nothing.
  if (run.PIERWSZY) {
    k = 0;
    run.PIERWSZY = false;
  }
  if (k == key::kEsc) return editor::kSaveAndLeave;
  // The first F5 stores the text position and leaves. The call after re-entry finds BYLO_F5 set,
  // clears it and prints, so the flag is set and cleared once per F5.
  if (k == key::F(5) || run.BYLO_F5) {
    if (!run.BYLO_F5) {
      run.BYLO_F5 = true;
      run.LROW = line;
      run.LCOL = column;
      return editor::kSaveAndLeave;
    }
    run.BYLO_F5 = false;
    print_current_text(con, run);
    return editor::kDefault;
  }
  if (k == key::kAltP) {
    run.BYLO_ALT_P = true;
    return editor::kSaveAndLeave;
  }
  return editor::kDefault;
}

}  // namespace intra
