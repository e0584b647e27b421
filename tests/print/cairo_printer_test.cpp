/*
 * Checks the printer that draws a print file into a PDF and submits it through the printer
 * platform. CapturingPlatform copies each PDF as it is submitted, because the printer deletes its
 * work file afterwards. pdf_text then recovers the page text with pdftotext. print_utf8 converts
 * UTF-8 text to CP852, writes rob\wydruk01.prn and prints it with W32TYPEFILE to the named
 * printer. The tests cover overstruck Polish letters, font escapes, choosing the default printer,
 * errors shown on the terminal, empty documents, page geometry and embedded bitmaps.
 */
#include "print/cairo_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "bitmap_bytes.h"
#include "fake_printer_platform.h"
#include "print/process_runner.h"
#include "print/w32typefile.h"
#include "presented_text.h"
#include "print_file_fixture.h"
#include "runtime/cp852.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using testing::black_line_bitmap;
using testing::FakePrinterPlatform;
using testing::presented_text;
using testing::PrintFileFixture;

// Keeps the PDF of every job: the printer removes its work file once the
// spooler has it.
struct CapturingPlatform final : FakePrinterPlatform {
  std::vector<std::string> pdfs;
  // The fake is called first so its job list and refusal still apply; the PDF is read only after a
  // successful submission.
  bool submit_pdf(std::string_view name, std::string_view title, const std::string& pdf_file,
                  std::string& error) override {
    if (!FakePrinterPlatform::submit_pdf(name, title, pdf_file, error)) return false;
    std::ifstream in(pdf_file, std::ios::binary);
    pdfs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
};

struct CairoPrinterTest : ::testing::Test, PrintFileFixture {
  std::shared_ptr<CapturingPlatform> platform = std::make_shared<CapturingPlatform>();

  // The platform must be installed before any print; rob holds both the print file and the
  // printer's work files.
  void SetUp() override {
    platform->printers = {"HP_LaserJet", "Biuro"};
    platform->default_name = "Biuro";
    set_printer_platform(platform);
    files.make_directory("rob");
  }
  void TearDown() override { set_printer_platform(nullptr); }

  void print_utf8(const std::string& utf8_text, const std::string& printer) {
    write_bytes("rob\\wydruk01.prn", utf8_to_cp852(utf8_text));
    W32TYPEFILE("rob\\wydruk01.prn", printer, 0, 0, 999999);
  }
  // The text pdftotext finds in `pdf`, pages ended by form feeds.
  std::string pdf_text(const std::string& pdf) {
    write_bytes("job.pdf", pdf);
    PosixProcessRunner runner;
    // The EXPECT_TRUE fails the test if pdftotext cannot be run; -layout keeps each line's columns
    // so phrases can be searched whole.
    EXPECT_TRUE(runner.run({"pdftotext", {"-layout", disk.resolve("job.pdf").string(), disk.resolve("job.txt").string()}, {}}));
    return bytes("job.txt");
  }
  // Every page ends with a form feed, so the count of form feeds is the page count.
  static long pages(const std::string& text) { return std::count(text.begin(), text.end(), '\f'); }
  bool work_files_left() const { return !disk.list("rob\\w32prn*.pdf").empty(); }
};

TEST_F(CairoPrinterTest, DocumentIsOnePdfJobWhosePagesShowThePolishLetters) {
  // "a\b," and "l\b/" are a letter, a backspace and a mark, which must print as ą and ł; the lone
  // \f splits the text into two pages. The name is passed in lower case and reaches the job as
  // given.
  print_utf8("\r\nŁódź, żółw\r\nZa\b,b i l\b/any\r\n\f\r\nDruga strona\r\n", "hp_laserjet");
  ASSERT_EQ(platform->jobs.size(), 1u);
  EXPECT_EQ(platform->jobs[0].printer, "hp_laserjet");
  EXPECT_FALSE(platform->jobs[0].raw);
  EXPECT_EQ(platform->jobs[0].title, "Win32Prn(Doc name in Printer Properties)");
  ASSERT_EQ(platform->pdfs.size(), 1u);
  EXPECT_EQ(platform->pdfs[0].substr(0, 5), "%PDF-");
  const std::string text = pdf_text(platform->pdfs[0]);
  EXPECT_EQ(pages(text), 2) << text;
  EXPECT_NE(text.find("Łódź, żółw"), std::string::npos) << text;
  EXPECT_NE(text.find("Ząb i łany"), std::string::npos) << text;
  // "Druga strona" comes after the first form feed, so it sits on the second page.
  EXPECT_GT(text.find("Druga strona"), text.find('\f')) << text;
  EXPECT_FALSE(work_files_left());
}

TEST_F(CairoPrinterTest, ExtremeFontCodesLeaveTheRestOfTheDocumentDrawn) {
  // Pitch and height codes of 99999 come before codes 0V and 10H; the later line and the second
  // page must still be drawn.
  print_utf8("\x1b(s99999H\x1b(s99999Vwide\r\n\x1b(s0V\x1b(s10Hpotem\r\n\f\r\nstrona dwa\r\n", "Biuro");
  ASSERT_EQ(platform->pdfs.size(), 1u);
  const std::string text = pdf_text(platform->pdfs[0]);
  EXPECT_EQ(pages(text), 2) << text;
  EXPECT_NE(text.find("potem"), std::string::npos) << text;
  EXPECT_NE(text.find("strona dwa"), std::string::npos) << text;
}

TEST_F(CairoPrinterTest, EmptyNameIsTheDefaultPrinter) {
  // An empty name resolves to default_name, "Biuro".
  print_utf8("Tekst\r\n", "");
  ASSERT_EQ(platform->jobs.size(), 1u);
  EXPECT_EQ(platform->jobs[0].printer, "Biuro");
}

TEST_F(CairoPrinterTest, NameThatIsNoDestinationCannotCreateThePrinter) {
  const struct {
    std::string printer;
    std::string default_name;
  } cases[] = {{"Nieznana", "Biuro"}, {"", ""}};
  for (const auto& c : cases) {
    platform->default_name = c.default_name;
    // The Enter typed ahead answers the error message, so the print call can return.
    terminal.type({key::kEnter});
    print_utf8("Tekst\r\n", c.printer);
    EXPECT_NE(presented_text(terminal).find("Cannot Create Printer"), std::string::npos) << c.printer;
    EXPECT_TRUE(platform->jobs.empty()) << c.printer;
  }
}

TEST_F(CairoPrinterTest, EmptyDocumentIsNotSent) {
  print_utf8("", "Biuro");
  // Blank lines and a form feed alone count as empty, like no text at all: no job and no work file
  // left.
  print_utf8("\r\n\r\n\f", "Biuro");
  EXPECT_TRUE(platform->jobs.empty());
  EXPECT_FALSE(work_files_left());
}

TEST_F(CairoPrinterTest, RefusedJobIsReported) {
  // refuse_with makes the submission fail; the message shows both "StartDoc() failed" and the
  // platform's reason.
  platform->refuse_with = "queue stopped";
  terminal.type({key::kEnter});
  print_utf8("Tekst\r\n", "Biuro");
  EXPECT_NE(presented_text(terminal).find("StartDoc() failed"), std::string::npos);
  EXPECT_NE(presented_text(terminal).find("queue stopped"), std::string::npos);
  EXPECT_FALSE(work_files_left());
}

TEST_F(CairoPrinterTest, A4AtSixHundredDotsPerInchWithCourierNewAsLiberationMono) {
  CairoPrinter printer("Biuro", "rob\\test.pdf");
  ASSERT_TRUE(printer.Create());
  // A4 at 600 dots per inch: 210 mm / 25.4 × 600 ≈ 4961 and 297 mm ≈ 7016; a line height of 100
  // dots gives 6 lines per inch.
  EXPECT_EQ(printer.page_width(), 4961);
  EXPECT_EQ(printer.page_height(), 7016);
  EXPECT_EQ(printer.resolution_y(), 600);
  EXPECT_EQ(printer.line_height(), 100);
  EXPECT_EQ(printer.left_margin(), kCairoPageOffset);
  EXPECT_EQ(printer.top_margin(), kCairoPageOffset);
  EXPECT_EQ(printer.face_name(), "Liberation Mono");
  EXPECT_EQ(printer.char_width(), 60);  // 10 per inch
  EXPECT_EQ(printer.char_height(), 113);
  FontChange condensed;
  condensed.pitch = 20;
  printer.SetFont(condensed);
  // Pitch 20 means 20 characters per inch, so each is 600 / 20 = 30 dots wide.
  EXPECT_EQ(printer.char_width(), 30);
  condensed.pitch = 0;  // the face's own width: 12 points of 0.6 em
  printer.SetFont(condensed);
  EXPECT_EQ(printer.char_width(), 60);
  // Bold changes only the weight; the face stays Liberation Mono.
  printer.Bold(600);
  EXPECT_EQ(printer.font().weight, 600);
  EXPECT_EQ(printer.face_name(), "Liberation Mono");
  std::string error;
  EXPECT_TRUE(printer.Destroy(error));

  CairoPrinter landscape("Biuro", "rob\\test.pdf");
  // set_landscape is called before Create and swaps the page's width and height.
  landscape.set_landscape(true);
  ASSERT_TRUE(landscape.Create());
  EXPECT_EQ(landscape.page_width(), 7016);
  EXPECT_EQ(landscape.page_height(), 4961);
}

TEST_F(CairoPrinterTest, ImageLineEmbedsTheBitmap) {
  write_bytes("logo.bmp", black_line_bitmap(2));
  print_utf8("\x1bI;logo.bmp;100;100;600;300\r\nPod obrazkiem\r\n", "Biuro");
  ASSERT_EQ(platform->pdfs.size(), 1u);
  // The PDF holds an /Image object for the bitmap, and the text line after the image line is still
  // drawn.
  EXPECT_NE(platform->pdfs[0].find("/Image"), std::string::npos);
  EXPECT_NE(pdf_text(platform->pdfs[0]).find("Pod obrazkiem"), std::string::npos);
}

}  // namespace
}  // namespace intra
