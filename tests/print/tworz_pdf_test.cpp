/*
 * Tests of TWORZ_PDF, which turns a print file into PDF\<name>.PDF and returns that path, or ""
 * when it cannot. A small print file must match a stored PDF byte for byte. Other outputs are
 * checked by the test's own structure check and by qpdf, and pdf_text reads their text back. The
 * tests also cover how lines fall into 60-line pages, how objects are numbered beyond page 100,
 * how bytes are escaped, and what the screen shows during the conversion.
 */
#include "print/tworz_pdf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pdf_file_checks.h"
#include "print/printer_output.h"
#include "print_file_fixture.h"
#include "support/source_tree.h"

namespace intra {
namespace {

using testing::PrintFileFixture;
using std::chrono::milliseconds;

// Reads from tests/print/data in binary. A file that cannot be opened yields an empty string, so
// the comparison fails instead of throwing.
std::string fixture_file(const std::string& name) {
  std::ifstream in(testing_support::tests_source_dir() / "print" / "data" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  // The search restarts one byte past each match, so overlapping matches count: "aaa" occurs twice
  // in "aaaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The content stream of page object `number`'s page: the bytes of object
// `content_number`.
std::string object_text(const std::string& pdf, int number) {
  // The leading newline keeps object 1 from matching inside "201 0 obj", where the number would
  // otherwise end in the same digits.
  const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
  const std::size_t from = pdf.find(head);
  if (from == std::string::npos) return {};
  // If no "endobj" follows, the length overflows and substr returns the rest of the file.
  return pdf.substr(from + 1, pdf.find("endobj\n", from) - from);
}

struct TworzPdfTest : ::testing::Test, PrintFileFixture {
  // Writes the print file, converts it, checks the returned path and gives back the PDF's bytes.
  std::string convert(const std::string& content, const std::string& name = "test") {
    write_bytes("rob/wydruk01.prn", content);
    const std::string path = TWORZ_PDF("rob\\wydruk01.prn", name);
    EXPECT_EQ(path, "PDF\\" + name + ".PDF");
    return bytes(path);
  }
  void SetUp() override { std::filesystem::create_directories(tmp.path() / "rob"); }
  void expect_sound(const std::string& name) {
    const std::string pdf = bytes("PDF\\" + name + ".PDF");
    EXPECT_EQ(testing::pdf_structure_problems(pdf), std::vector<std::string>{}) << name;
    // A missing qpdf counts as a failure, not a skip, so the check is never silently lost.
    if (!testing::have_program("qpdf")) {
      ADD_FAILURE() << "qpdf is not installed (Debian package qpdf)";
      return;
    }
    const testing::CommandResult check = testing::run_command("qpdf --check " + testing::quoted(files.resolve("PDF\\" + name + ".PDF")));
    EXPECT_EQ(check.status, 0) << check.output;
    // Warnings from qpdf fail the test as errors do.
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
  }
};

TEST_F(TworzPdfTest, ASmallPrintFileComesOutByteForByte) {
  // Holds a backslash, parentheses, a lone CR, an escape sequence and high bytes, so any change in
  // escaping or layout changes the bytes.
  const std::string print_file = "\r\nFaktura (nr 1) \\ \x9d\xa2" "d\xab\r\nabc\rx\xa5\r\n\x1b" "3 Du\xbey\r\n\xbd\r\n";
  EXPECT_EQ(convert(print_file, "maly"), fixture_file("small_print_file.pdf"));
  expect_sound("maly");
}

TEST(PdfStructureChecks, FindAWrongOffsetAndAWrongLength) {
  const std::string good = fixture_file("small_print_file.pdf");
  ASSERT_EQ(testing::pdf_structure_problems(good), std::vector<std::string>{});
  std::string moved = good;
  // A space before object 5 moves it away from its cross-reference offset. The space before
  // endstream below makes the stream longer than its /Length.
  moved.insert(moved.find("5 0 obj\n"), " ");
  EXPECT_FALSE(testing::pdf_structure_problems(moved).empty());
  std::string longer = good;
  longer.insert(longer.find("\r\nendstream"), " ");
  EXPECT_FALSE(testing::pdf_structure_problems(longer).empty());
}

TEST_F(TworzPdfTest, SixtyLinesMakeAPage) {
  const std::string pdf = convert(lines_text(numbered(61)));
  // 61 lines make two pages, objects 101 and 102, whose contents are 201 and 202.
  EXPECT_NE(pdf.find("/Count 2\n/Kids [101 0 R 102 0 R]\n"), std::string::npos);
  const std::string second = object_text(pdf, 202);
  EXPECT_EQ(count_of(second, "BT\n"), 60u);
  EXPECT_EQ(count_of(second, " () Tj"), 59u);
  EXPECT_NE(second.find("     22 820 Td\n (L61) Tj"), std::string::npos);
  EXPECT_NE(object_text(pdf, 201).find("     22 53 Td\n (L60) Tj"), std::string::npos);
  expect_sound("test");
  // Exactly 60 lines still fill only one page.
  EXPECT_EQ(count_of(convert(lines_text(numbered(60))), "/Type /Page\n"), 1u);
}

TEST_F(TworzPdfTest, AnEmptyFileHasNoPages) {
  const std::string pdf = convert("");
  EXPECT_NE(pdf.find("/Type /Pages\n/Count 0\n/Kids []\n"), std::string::npos);
  EXPECT_EQ(pdf.find("/Type /Page\n"), std::string::npos);
  expect_sound("test");
}

TEST_F(TworzPdfTest, FormFeedsAndImageLinesAreNoPageBreaksNorPictures) {
  const std::string pdf = convert(lines_text({"a", "\x0c", "\x1bI;logo.bmp;1;2;3;4", "b"}));
  const std::string page = object_text(pdf, 201);
  EXPECT_NE(page.find("807 Td\n (\x0c) Tj"), std::string::npos);
  EXPECT_NE(page.find("794 Td\n () Tj"), std::string::npos);
  EXPECT_NE(page.find("781 Td\n (b) Tj"), std::string::npos);
  EXPECT_EQ(page.find("logo"), std::string::npos);
  expect_sound("test");
}

TEST_F(TworzPdfTest, UnbalancedParenthesesAndBinaryGarbageStillMakeASoundFile) {
  // The fixed seed makes the 20000 random bytes the same on every run.
  std::mt19937 random(12);
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>(random() % 256);
  convert(lines_text({"((( otwarte", "zamkniete )))", "\\", "(\\)", "ko\\(niec"}) + garbage, "dziwny");
  expect_sound("dziwny");
  const std::string pdf = bytes("PDF\\dziwny.PDF");
  EXPECT_NE(pdf.find(" (\\(\\(\\( otwarte) Tj"), std::string::npos);
  // Each parenthesis gets a backslash and a backslash is doubled, so ko\(niec becomes ko\\\(niec.
  EXPECT_NE(pdf.find(" (ko\\\\\\(niec) Tj"), std::string::npos);
}

TEST_F(TworzPdfTest, PagesBeyondTheHundredthGetNumbersOfTheirOwn) {
  const std::string pdf = convert(lines_text(numbered(60 * 101 + 1)));
  EXPECT_NE(pdf.find("/Count 102\n"), std::string::npos);
  EXPECT_NE(pdf.find("200 0 R 302 0 R 304 0 R]"), std::string::npos);
  EXPECT_NE(object_text(pdf, 302).find("/Contents 303 0 R"), std::string::npos);
  EXPECT_NE(object_text(pdf, 305).find("(L6061) Tj"), std::string::npos);
  expect_sound("test");
}

TEST_F(TworzPdfTest, ThePdfReaderReadsTheTextBack) {
  convert(lines_text({"", "Deklaracja INTRASTAT", "Pozycja 1 (kg) 12,5", "\x9d\xa2" "d\xab", "\x1b" "3 DUZY"}));
  const std::optional<std::string> text = testing::pdf_text(files.resolve("PDF\\test.PDF"));
  ASSERT_TRUE(text) << "pdftotext failed";
  EXPECT_NE(text->find("Deklaracja INTRASTAT"), std::string::npos) << *text;
  EXPECT_NE(text->find("Pozycja 1 (kg) 12,5"), std::string::npos) << *text;
  EXPECT_NE(text->find("\xc5\x81odz"), std::string::npos) << *text;  // Ł in UTF-8, then the base letters
  EXPECT_NE(text->find("DUZY"), std::string::npos) << *text;
}

TEST_F(TworzPdfTest, ThePdfDirectoryIsMadeAndAnOldFileReplaced) {
  convert(lines_text(numbered(200)));
  const std::size_t long_size = bytes("PDF\\test.PDF").size();
  convert(lines_text({"x"}));
  // The second, shorter conversion under the same name must truncate the old file, not just
  // overwrite its start.
  EXPECT_LT(bytes("PDF\\test.PDF").size(), long_size);
  expect_sound("test");
}

TEST_F(TworzPdfTest, TellsWhatItMakesForThreeSecondsAndLeavesThePrinterOutputAsItWas) {
  std::string shown;
  // At 2.9 s on the fake clock, row 17 still shows the conversion message. The conversion lasts at
  // least 3 s and then restores the screen and printer switches with no output file attached.
  clock.at(milliseconds(2900), [&] { shown = screen_row(17); });
  printer_output().set_screen(true);
  printer_output().set_printer(false);
  convert("a\r\n");
  EXPECT_NE(shown.find("Tworze PDF\\test.PDF"), std::string::npos) << shown;
  EXPECT_GE(seconds(), 3.0);
  EXPECT_TRUE(printer_output().screen_on());
  EXPECT_FALSE(printer_output().printer_on());
  EXPECT_FALSE(printer_output().has_file());
}

TEST_F(TworzPdfTest, AFileThatCannotBeWrittenGivesNoPath) {
  write_bytes("a.prn", "a\r\n");
  // A directory named like the PDF blocks the write. The call returns "" and shows an error at 4
  // s, and a missing input file also gives "".
  std::filesystem::create_directories(tmp.path() / "PDF" / "zajety.PDF");  // a directory in the way
  std::string shown;
  clock.at(milliseconds(4000), [&] { shown = screen_row(17); });
  EXPECT_EQ(TWORZ_PDF("a.prn", "zajety"), "");
  EXPECT_NE(shown.find("Nie mozna utworzyc PDF\\zajety.PDF"), std::string::npos) << shown;
  EXPECT_EQ(TWORZ_PDF("brak.prn", "x"), "");
}

}  // namespace
}  // namespace intra
