/*
 * Converts a print file to PDF by pointing the printer output at the PDF file and writing the PDF
 * objects through it. TWORZ_PDF builds the path, opens the source, installs the redirection and
 * runs write_document. That writes the header, then a content object and a page object for each
 * page, then the objects that need the page count. A failed write removes the partial file.
 */
#include "print/tworz_pdf.h"

#include <memory>
#include <string>

#include "runtime/clock.h"
#include "print/pdf_document_objects.h"
#include "print/pdf_line_encoder.h"
#include "print/pdf_line_reader.h"
#include "print/pdf_object_writer.h"
#include "print/pdf_text_objects.h"
#include "print/print_file_charset.h"
#include "print/printer_output.h"
#include "screen/message_window.h"

namespace intra {
namespace {

constexpr int kLeft = 22;
constexpr int kTop = 820;
constexpr int kBottomLimit = 40;  // lines stay above it: 60 a page
constexpr int kMessageSeconds = 3;
constexpr int kErrorSeconds = 5;

bool image_line(std::string_view line) { return line.substr(0, 3) == "\x1bI;"; }

// The text objects of the next 60 lines of the input.
std::string page_content(pdf::PdfInput& input, pdf::PdfLineState& state) {
  std::string content;
  // The line state lives across pages, and its step ODSTEP decides the lines per page. With a step
  // of 13, y runs 820, 807, ... 53, and 40 fails the test, giving 60 lines.
  for (int y = kTop; y > kBottomLimit; y -= state.ODSTEP) {
    std::string line = pdf::FREADLINE(input);
    if (image_line(line)) line.clear();
    const std::string encoded = pdf::KODUJ(line, state);
    pdf::append_line_objects(content, encoded, state, kLeft, y);
  }
  return content;
}

void write_document(pdf::PdfInput& input, pdf::PdfObjectWriter& pdf) {
  pdf::PdfLineState state;
  pdf::write_header(pdf);
  pdf::write_information(pdf, run_clock().local_time());
  int pages = 0;
  // Pages count from 1. Input already at its end gives no pages, and the objects written after the
  // loop still get that count.
  while (!input.at_end()) {
    ++pages;
    pdf::write_content(pdf, pages, page_content(input, state));
    pdf::write_page(pdf, pages);
  }
  pdf::write_document_objects(pdf, pages);
  pdf.finish();
}

// Printer output pointed at the PDF file for the conversion; afterwards
// printer and screen output are as they were.
class PdfRedirection {
 public:
  // Members initialise in declaration order, so both flags are read before the file is opened; the
  // destructor puts them back.
  PdfRedirection(const std::string& path, FileSystem& fs, PrinterOutput& out)
      : out_(out), printer_(out.printer_on()), screen_(out.screen_on()), opened_(out.open_file(path, fs)) {
    out_.set_screen(false);
    out_.set_printer(true);
  }
  ~PdfRedirection() {
    close();
    out_.set_printer(printer_);
    out_.set_screen(screen_);
  }
  PdfRedirection(const PdfRedirection&) = delete;
  PdfRedirection& operator=(const PdfRedirection&) = delete;

  bool opened() const { return opened_; }
  // True when every byte reached the file.
  bool close() {
    // The destructor calls close again after TWORZ_PDF has, and opened_ makes that second call do
    // nothing.
    if (!opened_) return false;
    opened_ = false;
    return out_.close_file();
  }

 private:
  PrinterOutput& out_;
  bool printer_, screen_;
  bool opened_;
};

}  // namespace

std::string TWORZ_PDF(std::string_view file, std::string_view name, Console& con, FileSystem& fs) {
  if (!fs.is_directory("PDF")) fs.make_directory("PDF");
  const std::string path = "PDF\\" + std::string(name) + ".PDF";
  OKNO_("Tworze " + path, kMessageSeconds, con);

  const std::unique_ptr<File> in = as_cp852(fs.open(file, OpenMode::Read));
  if (!in) {
    OKNO_("Nie mozna czytac " + std::string(file), kErrorSeconds, con);
    return {};
  }
  pdf::PdfInput input(*in);
  PrinterOutput& out = printer_output();
  PdfRedirection into_pdf(path, fs, out);
  if (!into_pdf.opened()) {
    OKNO_("Nie mozna utworzyc " + path, kErrorSeconds, con);
    return {};
  }
  pdf::PdfObjectWriter pdf([&out](std::string_view bytes) { out.text(bytes); });
  write_document(input, pdf);
  // Closing here rather than in the destructor lets a failed write be seen. The partial PDF is
  // then removed and the result is empty.
  if (!into_pdf.close()) {
    fs.remove(path);
    OKNO_("Blad zapisu " + path, kErrorSeconds, con);
    return {};
  }
  return path;
}

}  // namespace intra
