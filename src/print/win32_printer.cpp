#include "print/win32_printer.h"

#include <utility>

#include "print/cairo_printer.h"

namespace intra {

namespace {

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
  if (created_) return true;
  const std::optional<DeviceCaps> caps = open_device();
  if (!caps) return false;
  caps_ = *caps;
  created_ = true;
  line_height_ = caps_.resolution_y / 6;  // six lines per inch, whatever the font
  left_margin_ = caps_.offset_x;
  top_margin_ = caps_.offset_y;
  x_ = left_margin_;
  y_ = top_margin_;
  font_ = PrinterFont{};
  metrics_ = select_font(font_);
  return true;
}

bool Win32Printer::StartDoc(std::string_view document_name) {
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
  x_ += draw_text(x_, y_, text);
  drawn_ = true;
}

void Win32Printer::NewLine() {
  x_ = left_margin_;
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
