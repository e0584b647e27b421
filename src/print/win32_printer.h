#pragma once
// The Windows printer class the renderer W32TYPEFILE draws on: a printer
// opened by name, one document of pages, a current font and a current
// position in device units (origin at the top left of the page).
//
// This base class keeps what every printer shares: the set-up asked for
// before the device is created, the page geometry the device reports, the
// font state (any SetFont argument left empty keeps its value), the
// position (TextOut moves it right by the width drawn, NewLine goes back to
// the left margin one line height down, NewPage goes to the left and top
// margins) and whether anything was drawn. The device work is done by a
// subclass: the Cairo printer (cairo_printer.h) for real output, a
// recording printer in the tests.
//
// Invariants: geometry and font are known only after Create() returned
// true; drawing happens only between a successful StartDoc() and
// Destroy(); Destroy() is safe to call in any state, more than once.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "print/bitmap_file.h"

namespace intra {

// A font as asked for. Pitch is characters per inch (0: the face's natural
// width); weight 0 stands for normal weight 400; character set 0 is the
// OEM set (the print files' code page 852).
struct PrinterFont {
  std::string face = "Courier New";
  int points = 12;
  int pitch = 10;
  int weight = 400;
  bool underline = false;
  bool italic = false;
  int charset = 0;
};

// SetFont's arguments: the empty ones keep the current value.
struct FontChange {
  std::optional<std::string> face;
  std::optional<int> points;
  std::optional<int> pitch;
  std::optional<int> weight;
  std::optional<bool> underline;
  std::optional<bool> italic;
  std::optional<int> charset;
};

// What a device tells once the font is created.
struct FontMetrics {
  int char_width = 0;   // device units per character
  int char_height = 0;  // ascent plus descent, device units
  std::string face;     // the face actually used
};

// What a device tells once it is created.
struct DeviceCaps {
  int page_width = 0;  // physical page, device units
  int page_height = 0;
  int offset_x = 0;  // physical offsets of the printable area
  int offset_y = 0;
  int resolution_x = 0;  // dots per inch
  int resolution_y = 0;
  bool stretches_bitmaps = false;
};

inline constexpr int kFormA4 = 9;

class Win32Printer {
 public:
  explicit Win32Printer(std::string name) : name_(std::move(name)) {}
  virtual ~Win32Printer() = default;
  Win32Printer(const Win32Printer&) = delete;
  Win32Printer& operator=(const Win32Printer&) = delete;

  const std::string& name() const { return name_; }

  // Set-up, asked for before Create(). The landscape flag may change later
  // (an escape code does so); the pages already started keep theirs.
  void set_landscape(bool on) { landscape_ = on; }
  bool landscape() const { return landscape_; }
  void set_form_type(int form) { form_ = form; }
  int form_type() const { return form_; }
  void set_copies(int copies) { copies_ = copies; }
  int copies() const { return copies_; }

  // Creates the device; then the geometry is known and the default font
  // (Courier New 12 points, 10 per inch, OEM set) is selected.
  bool Create();
  // Starts the document and its first page; the position is then the left
  // and top margins.
  bool StartDoc(std::string_view document_name);

  void SetFont(const FontChange& change);
  void Bold(int weight);
  void Italic(bool on);
  void UnderLine(bool on);
  // The font as asked for (weight 0 already made 400).
  const PrinterFont& font() const { return font_; }
  const std::string& face_name() const { return metrics_.face; }
  int char_width() const { return metrics_.char_width; }
  int char_height() const { return metrics_.char_height; }

  void SetPen(int style, int width, int colour);

  // `text` is code page 852; drawn with the bottom of the characters on
  // the current vertical position.
  void TextOut(std::string_view text);
  void NewLine();
  void NewPage();
  // Stretches a loaded bitmap into x, y, width, height; nothing when the
  // device cannot stretch bitmaps or no document is being printed.
  void DrawBitMap(const BitmapFile& bitmap, int x, int y, int width, int height);
  // Ends the last page and the document (a document in which nothing was
  // drawn is abandoned instead) and releases the device. False when the
  // finished document could not be handed over; `error` says why.
  bool Destroy(std::string& error);

  // Geometry, device units. The renderer moves the margins.
  int page_width() const { return caps_.page_width; }
  int page_height() const { return caps_.page_height; }
  int resolution_x() const { return caps_.resolution_x; }
  int resolution_y() const { return caps_.resolution_y; }
  int line_height() const { return line_height_; }
  bool stretches_bitmaps() const { return caps_.stretches_bitmaps; }
  int left_margin() const { return left_margin_; }
  int top_margin() const { return top_margin_; }
  void set_left_margin(int units) { left_margin_ = units; }
  void set_top_margin(int units) { top_margin_ = units; }
  int x() const { return x_; }
  int y() const { return y_; }
  bool printing() const { return printing_; }
  bool drawn() const { return drawn_; }

 protected:
  // The device's side of the operations above.
  virtual std::optional<DeviceCaps> open_device() = 0;
  virtual bool start_document(std::string_view document_name) = 0;
  virtual FontMetrics select_font(const PrinterFont& font) = 0;
  // Draws `text` from x with the bottom of the characters on y; returns
  // the width drawn (width_of gives it for a monospaced font).
  virtual int draw_text(int x, int y, std::string_view text) = 0;
  // The width of `characters` characters of `char_width` units each, at
  // most the largest int: a long stretch in a huge font cannot overflow.
  static int width_of(int char_width, std::size_t characters);
  virtual void set_pen(int style, int width, int colour) = 0;
  virtual void next_page() = 0;
  virtual void draw_bitmap(const BitmapFile& bitmap, int x, int y, int width, int height) = 0;
  // `keep` false: nothing was drawn, the document is abandoned.
  virtual bool end_document(bool keep, std::string& error) = 0;
  virtual void release_device() = 0;

 private:
  std::string name_;
  bool landscape_ = false;
  int form_ = kFormA4;
  int copies_ = 1;
  bool created_ = false;
  bool printing_ = false;
  bool drawn_ = false;
  DeviceCaps caps_;
  int line_height_ = 0;
  int left_margin_ = 0;
  int top_margin_ = 0;
  int x_ = 0;
  int y_ = 0;
  PrinterFont font_;
  FontMetrics metrics_;
};

// The printer object W32TYPEFILE creates for a printer name ("" is the
// default printer): the Cairo printer unless a test installed a maker.
using Win32PrinterMaker = std::function<std::unique_ptr<Win32Printer>(const std::string& name)>;
std::unique_ptr<Win32Printer> make_win32_printer(const std::string& name);
// nullptr (an empty function) puts the Cairo printer back.
void set_win32_printer_maker(Win32PrinterMaker maker);

}  // namespace intra
