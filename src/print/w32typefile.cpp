#include "print/w32typefile.h"

#include <cstdint>
#include <memory>
#include <string>

#include "print/open_to_print.h"
#include "print/print_file_renderer.h"
#include "print/win32_printer.h"
#include "screen/alert.h"
#include "storage/file_system.h"

namespace intra {

namespace {

constexpr const char* kDocumentName = "Win32Prn(Doc name in Printer Properties)";
// Device units of one position of the left margin asked for.
constexpr int kMarginUnit = 12;
// A top margin below this leaves no room for the first line's characters,
// which are drawn above the position: the font's height is added.
constexpr int kSmallestTopMargin = 100;

void draw_file(File& file, Win32Printer& printer, long last_line) {
  PrintFileRenderer renderer(printer, last_line);
  std::string block(kRenderBlockSize, '\0');
  std::uint64_t offset = 0;
  for (;;) {
    const long long read = file.read_at(offset, block.data(), block.size());
    if (read <= 0) return;
    std::size_t consumed = 0;
    const bool more = renderer.PARSESTREAM(std::string_view(block.data(), static_cast<std::size_t>(read)), consumed);
    if (!more) return;
    offset += consumed;
  }
}

}  // namespace

void W32TYPEFILE(std::string_view file, std::string_view printer_name, int margin, long /*first_line*/,
                 long last_line) {
  const std::string name(file);
  std::unique_ptr<File> handle = open_to_print(name);
  if (!handle) return;

  std::unique_ptr<Win32Printer> printer = make_win32_printer(std::string(printer_name));
  printer->set_landscape(false);
  printer->set_form_type(kFormA4);
  printer->set_copies(1);
  if (!printer->Create()) {
    alert("Cannot Create Printer", {});
    return;
  }
  if (printer->top_margin() < kSmallestTopMargin)
    printer->set_top_margin(printer->top_margin() + printer->char_height());
  // The margin is in place before the document starts, so that the first
  // line is drawn with it like every other.
  printer->set_left_margin(printer->left_margin() + kMarginUnit * margin);
  std::string error;
  if (!printer->StartDoc(kDocumentName)) {
    printer->Destroy(error);
    alert("StartDoc() failed", {});
    return;
  }
  printer->SetPen(0, 1, 0);
  draw_file(*handle, *printer, last_line);
  if (!printer->Destroy(error)) alert("StartDoc() failed;" + error, {});
}

}  // namespace intra
