/*
 * Shows a print file a window of 24 rows at a time. tex1_ holds the file offset where each row's
 * line starts, and tex2_ holds the line itself. READTEXT opens the file, draws the status line,
 * and fills and paints the window, then PROCESS_KEY loops. act moves position_ or the column
 * offset wyrown_, FILL_ARRAY rereads 24 lines from position_, and DISP_ARRAY repaints only when
 * row 1's offset or wyrown_ has changed since the last paint. Print, copy, PDF and mail keys go to
 * the viewer actions together with the file's character set.
 */
#include "print/text_viewer.h"

#include "print/blank_trim.h"
#include "print/print_file_charset.h"
#include "storage/share_mode.h"
#include "print/rewind.h"
#include "print/view_line_reader.h"
#include "print/viewer_actions.h"
#include "print/viewer_services.h"
#include "screen/colour.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

constexpr int kStatusRow = 24;
constexpr const char* kStatusKeys = "Keys: ^V<> PgUp PgDn     F5-Druk (Alt_F5)     Esc-Wyjscie";
constexpr std::size_t kStatusNameWidth = 23;

Attribute attribute_of(std::string_view pair) {
  Attribute attr{};
  ColourSetting::parse_pair(pair, attr);
  return attr;
}

}  // namespace

TextViewer::TextViewer(std::string file, Console& con, FileSystem& fs)
    : PLIK_TEKSTOWY(std::move(file)), con_(con), fs_(fs) {}

TextViewer::~TextViewer() = default;

bool TextViewer::open() {
  std::unique_ptr<File> file = fs_.open(PLIK_TEKSTOWY, OpenMode::Read);
  if (!file) return false;
  // Held shared while it is shown: another station cannot erase it and put
  // its own file under the name meanwhile (a conflict, someone writing it
  // right now, still lets it be shown).
  take_share_mode(*file, false);
  // The set is taken from the raw file before HANDLE wraps it, and charset_ keeps it for the copy
  // actions.
  charset_ = print_file_charset(*file);
  HANDLE = as_cp852(std::move(file), charset_);
  // A size that cannot be read counts as an empty file, so FILL_ARRAY leaves every row empty.
  text_eof_ = HANDLE->size().value_or(0);
  position_ = 0;
  tex1_.fill(0);
  tex2_.fill(std::string(SZEROKOSC_OKNA, ' '));
  wyrown_ = 1;
  // The -1 sentinels match no column or offset, so the first DISP_ARRAY always repaints.
  l_wyrown_ = -1;
  l_tex1_1_ = -1;
  keypress_ = 0;
  return true;
}

int TextViewer::READTEXT() {
  if (!open()) {
    con_.set_colour("");
    return 0;
  }
  // Whatever ends the view, the screen comes back as it was.
  struct ScreenBack {
    Console& con;
    SavedRegion screen;
    bool cursor;
    ~ScreenBack() {
      con.restore(screen);
      con.show_cursor(cursor);
    }
  } back{con_, con_.save(0, 0, 24, 79), con_.cursor_visible()};
  con_.show_cursor(false);
  draw_status_line();
  con_.set_colour("N/W");
  FILL_ARRAY();
  keypress_ = DISP_ARRAY();
  PROCESS_KEY();
  // The file is closed here, before back's destructor restores the screen.
  HANDLE.reset();
  return 0;
}

void TextViewer::draw_status_line() {
  // The 23-column name field plus the 57 characters of kStatusKeys fill all 80 columns. "Keys: "
  // takes columns 23 to 28, so the overlays below land on the arrow keys at 29, F5 at 48 and Esc
  // at 69; the second write recolours the name itself.
  const std::string name = padded(PLIK_TEKSTOWY, kStatusNameWidth);
  con_.say_in("W", kStatusRow, 0, name + kStatusKeys);
  con_.say_in("RG/N", kStatusRow, 0, PLIK_TEKSTOWY.substr(0, kStatusNameWidth));
  con_.say_in("W+", kStatusRow, 29, "\x18\x19\x1b\x1a PgUp PgDn");
  con_.say_in("W+", kStatusRow, 48, "F5");
  con_.say_in("W+", kStatusRow, 69, "Esc");
}

void TextViewer::FILL_ARRAY() {
  int row = 1;
  for (; row <= WYSOKOSC_OKNA && position_ < text_eof_; ++row) {
    tex1_[row] = position_;
    // read_view_line moves position_ past each line it reads. Afterwards position_ is where the
    // line after row 24 starts, so PgDn needs nothing but another fill. Rows past the end get
    // offset text_eof_ and an empty line.
    tex2_[row] = read_view_line(*HANDLE, position_, text_eof_);
  }
  for (; row <= WYSOKOSC_OKNA; ++row) {
    tex1_[row] = text_eof_;
    tex2_[row].clear();
  }
}

void TextViewer::paint_row(int row) {
  const std::string& line = tex2_[row];
  // wyrown_ is a 1-based column. With wyrown_ 9 a row shows characters 8 to 87 of its line. A line
  // shorter than the offset shows blank, and padding to 80 overwrites what the row held.
  const std::size_t from = static_cast<std::size_t>(wyrown_ - 1);
  const std::string shown = from < line.size() ? line.substr(from, SZEROKOSC_OKNA) : std::string();
  static const Attribute text = attribute_of("N/W");
  con_.say(row - 1, 0, padded(shown, SZEROKOSC_OKNA), text);
}

int TextViewer::DISP_ARRAY() {
  // When nothing changed there is no repaint, only a poll; a 0 from it makes PROCESS_KEY wait with
  // inkey.
  if (wyrown_ == l_wyrown_ && static_cast<long long>(tex1_[1]) == l_tex1_1_) {
    keypress_ = con_.poll_key();
    return keypress_;
  }
  // Keys typed before or during the repaint are dropped, all but one
  // typed while the last row is written.
  con_.clear_keyboard();
  while (con_.poll_key() != 0) {
  }
  con_.set_colour("N/W");
  con_.clear_rect(0, 0, WYSOKOSC_OKNA - 1, 79);
  keypress_ = con_.poll_key();
  for (int row = 1; row <= WYSOKOSC_OKNA; ++row) {
    paint_row(row);
    keypress_ = con_.poll_key();
  }
  l_wyrown_ = wyrown_;
  l_tex1_1_ = static_cast<long long>(tex1_[1]);
  ++repaints_;
  return keypress_;
}

void TextViewer::PROCESS_KEY() {
  // The copy dialogs pad it to 50 characters and keep it trimmed.
  PLIK_WYN.clear();
  // Every key in act's table gives true and a redisplay. A 0 from a poll, or an unknown key, falls
  // to act's default and waits for a key instead. The Esc pushed by Alt+P or Alt+E ends the loop.
  while (keypress_ != key::kEsc) {
    if (act(keypress_))
      keypress_ = DISP_ARRAY();
    else
      keypress_ = con_.inkey(0);
  }
}

void TextViewer::move_back(long lines) {
  // At offset 0 there is nothing above row 1. Otherwise REWIND counts lines back from row 1's
  // offset.
  if (tex1_[1] == 0) return;
  position_ = REWIND(*HANDLE, lines, tex1_[1]);
  FILL_ARRAY();
}

void TextViewer::show_from_top_with_repaint() {
  // This forces a repaint even when the window is already at the top, because printing may have
  // drawn over the screen.
  l_tex1_1_ = -1;
  position_ = 0;
  FILL_ARRAY();
}

bool TextViewer::act(int key) {
  switch (key) {
    case key::kUp:
      move_back(1);
      return true;
    case key::kPgUp:
      move_back(WYSOKOSC_OKNA);
      return true;
    case key::kDown:
      // position_ equals text_eof_ once the window has reached the end, so Down and PgDn stop
      // there. Otherwise row 2's offset becomes the new first row.
      if (position_ != text_eof_) {
        position_ = tex1_[2];
        FILL_ARRAY();
      }
      return true;
    case key::kPgDn:
      if (position_ != text_eof_) FILL_ARRAY();
      return true;
    case key::kCtrlPgUp:
      position_ = 0;
      FILL_ARRAY();
      return true;
    case key::kCtrlPgDn: {
      // A last line without a line end is still a line: REWIND starts as
      // if one followed it.
      std::uint64_t end = text_eof_;
      char last[2] = {0, 0};
      if (end >= 2 && HANDLE->read_at(end - 2, last, 2) == 2 && !(last[0] == '\r' && last[1] == '\n')) end += 2;
      // A one-byte file skips the two-byte check but gets the same 2 added: end 1 becomes 3.
      if (end == 1) end += 2;
      position_ = REWIND(*HANDLE, WYSOKOSC_OKNA, end);
      FILL_ARRAY();
      return true;
    }
    case key::kRight:
      // From 1, Right gives 9, 17, ... 745, then 753 because 745 is still below 750; the next
      // press sets 750.
      wyrown_ = wyrown_ < kLastOffset ? wyrown_ + 8 : kLastOffset;
      return true;
    case key::kLeft:
      wyrown_ = wyrown_ > 8 ? wyrown_ - 8 : 1;
      return true;
    case key::kEnd:
      // From 1, End gives 41, 81, ... 361, 401, and then jumps straight to 750.
      wyrown_ = wyrown_ < 400 ? wyrown_ + 40 : kLastOffset;
      return true;
    case key::kHome:
      wyrown_ = wyrown_ > 40 ? wyrown_ - 40 : 1;
      return true;
    case key::kEnter:
      wyrown_ = 1;
      return true;
    case key::F(5):
      // A print action gives true when printing is available and its dialog was answered; only
      // then does the view go back to the top.
      if (print_whole(PLIK_TEKSTOWY)) show_from_top_with_repaint();
      return true;
    case key::AltF(5):
      if (print_part(con_, PLIK_TEKSTOWY, charset_)) show_from_top_with_repaint();
      return true;
    case key::CtrlF(5):
      if (print_after_blank_lines(con_, PLIK_TEKSTOWY, charset_)) show_from_top_with_repaint();
      return true;
    case key::kAltK:
      if (viewer_services().kalk) viewer_services().kalk();
      return true;
    case key::kAltP:
      request_pdf(con_, PLIK_TEKSTOWY, fs_);
      return true;
    case key::kAltE:
      mail_file(con_, PLIK_TEKSTOWY, fs_);
      return true;
    case key::kAltW:
      copy_and_edit(PLIK_TEKSTOWY, charset_, fs_);
      return true;
    case key::kAltT:
      copy_to_text(con_, PLIK_TEKSTOWY, PLIK_WYN, fs_);
      return true;
    case key::kAltB:
      copy_table(con_, PLIK_WYN);
      return true;
    case key::kAltX:
      if (viewer_services().export_view) viewer_services().export_view();
      return true;
    default:
      return false;
  }
}

// Uses the default console and file system.
int READTEXT(const std::string& file) {
  TextViewer viewer(file);
  return viewer.READTEXT();
}

}  // namespace intra
