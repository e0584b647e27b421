/*
 * Builds the base printer: a replaceable maker picks the concrete device, and Win32Printer keeps
 * the order created, then printing, then destroyed, while subclasses do the device work. Create()
 * must succeed before StartDoc(), drawing does nothing outside a started document, and Destroy()
 * undoes whichever stages were reached.
 */
#include "print/win32_printer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "print/cairo_printer.h"

namespace intra {

namespace {

// A function-local static, so it exists before any caller at start-up; an empty function means no
// maker is installed.
Win32PrinterMaker& installed_maker() {
  static Win32PrinterMaker maker;
  return maker;
}

}  // namespace

std::unique_ptr<Win32Printer> make_win32_printer(const std::string& name) {
  if (installed_maker()) return installed_maker()(name);
  return make_cairo_printer(name);
}

void set_win32_printer_maker(Win32PrinterMaker maker) { installed_maker() = std::move(maker); }

bool Win32Printer::Create() {
  // A second call keeps the open device and its state and reports success again.
  if (created_) return true;
  const std::optional<DeviceCaps> caps = open_device();
  if (!caps) return false;
  caps_ = *caps;
  created_ = true;
  // At 600 dots per inch this gives lines of 100 units.
  line_height_ = caps_.resolution_y / 6;  // six lines per inch, whatever the font
  left_margin_ = caps_.offset_x;
  top_margin_ = caps_.offset_y;
  x_ = left_margin_;
  y_ = top_margin_;
  // Any font changed before Create() is replaced here by the default.
  font_ = PrinterFont{};
  metrics_ = select_font(font_);
  return true;
}

bool Win32Printer::StartDoc(std::string_view document_name) {
  // Refused before Create() and while a document is already open, so one printer holds one
  // document at a time.
  if (!created_ || printing_) return false;
  if (!start_document(document_name)) return false;
  printing_ = true;
  drawn_ = false;
  x_ = left_margin_;
  y_ = top_margin_;
  return true;
}

void Win32Printer::SetFont(const FontChange& change) {
  if (change.face) font_.face = *change.face;
  if (change.points) font_.points = *change.points;
  if (change.pitch) font_.pitch = *change.pitch;
  if (change.weight) font_.weight = *change.weight == 0 ? 400 : *change.weight;
  if (change.underline) font_.underline = *change.underline;
  if (change.italic) font_.italic = *change.italic;
  if (change.charset) font_.charset = *change.charset;
  // Before Create() only the request is kept; metrics are read once the device exists.
  if (created_) metrics_ = select_font(font_);
}

void Win32Printer::Bold(int weight) {
  FontChange change;
  change.weight = weight;
  SetFont(change);
}

void Win32Printer::Italic(bool on) {
  FontChange change;
  change.italic = on;
  SetFont(change);
}

void Win32Printer::UnderLine(bool on) {
  FontChange change;
  change.underline = on;
  SetFont(change);
}

void Win32Printer::SetPen(int style, int width, int colour) {
  if (created_) set_pen(style, width, colour);
}

void Win32Printer::TextOut(std::string_view text) {
  if (!printing_ || text.empty()) return;
  // A line may run far past the page's right edge (a file without line
  // ends in a huge font): the position then stops at the largest one,
  // still off the page, instead of wrapping round to the left.
  const long long right = static_cast<long long>(x_) + draw_text(x_, y_, text);
  x_ = static_cast<int>(std::clamp<long long>(right, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  // Marks the document as having content, so Destroy() keeps it rather than abandoning it.
  drawn_ = true;
}

int Win32Printer::width_of(int char_width, std::size_t characters) {
  if (char_width <= 0) return 0;
  const auto largest = static_cast<std::size_t>(std::numeric_limits<int>::max());
  // Example: with a width of 100, more than INT_MAX/100 characters gives INT_MAX instead of
  // wrapping.
  if (characters > largest / static_cast<std::size_t>(char_width)) return std::numeric_limits<int>::max();
  return static_cast<int>(characters * static_cast<std::size_t>(char_width));
}

void Win32Printer::NewLine() {
  x_ = left_margin_;
  // The page bottom is not checked; starting a new page is left to the caller.
  y_ += line_height_;
}

void Win32Printer::NewPage() {
  if (printing_) next_page();
  x_ = left_margin_;
  y_ = top_margin_;
}

void Win32Printer::DrawBitMap(const BitmapFile& bitmap, int x, int y, int width, int height) {
  if (!printing_ || !caps_.stretches_bitmaps || !bitmap.loaded()) return;
  draw_bitmap(bitmap, x, y, width, height);
  drawn_ = true;
}

bool Win32Printer::Destroy(std::string& error) {
  bool handed_over = true;
  if (printing_) {
    // The flags are cleared before the device calls, so a second Destroy() finds nothing to do and
    // returns true.
    printing_ = false;
    handed_over = end_document(drawn_, error);
  }
  if (created_) {
    created_ = false;
    release_device();
  }
  return handed_over;
}

}  // namespace intra
