/*
 * Tests W32TYPEFILE, which reads a print file in blocks and draws it through a printer. It handles
 * plain text in a default font, escape sequences that change the font or draw an image, overstrike
 * letters, form feeds and page breaks, and failures to open, create or start. The fixture installs
 * a recording printer whose record keeps each drawn text with its position, font and page, and
 * each bitmap. print() writes the bytes to rob\wydruk01.prn and prints it with the given margin
 * and printer name. Expected positions are derived from the recording printer's geometry below.
 */
#include "print/w32typefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bitmap_bytes.h"
#include "presented_text.h"
#include "print_file_fixture.h"
#include "recording_printer.h"
#include "runtime/cp852.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using testing::black_line_bitmap;
using testing::InstalledRecordingPrinter;
using testing::presented_text;
using testing::PrintFileFixture;
using testing::PrinterRecord;

// This is the escape byte that starts every sequence tested here.
const std::string kEsc = "\x1b";

// The geometry of the recording printer: offsets 150, 600 dots per inch,
// line height 100, A4 height 7016, so the bottom limit is 7016 - 300.
constexpr int kTop = 150;
constexpr int kLeft = 150;
// 600 dots per inch at six lines per inch gives 100 per line; at ten characters per inch a
// character is 60 wide, as the block test uses.
constexpr int kLine = 100;

struct W32TypeFileTest : ::testing::Test, PrintFileFixture {
  InstalledRecordingPrinter printer;

  // An empty name prints to the default printer, which the recording printer notes as "".
  void print(const std::string& bytes, int margin = 0, const std::string& name = "") {
    write_bytes("rob\\wydruk01.prn", bytes);
    W32TYPEFILE("rob\\wydruk01.prn", name, margin, 0, 999999);
  }
  // page_lines gives code page 852 bytes; this turns them into UTF-8 for comparison with the
  // literals.
  static std::string utf8(const std::string& cp852) { return cp852_to_utf8(cp852); }
};

TEST_F(W32TypeFileTest, PlainFileInCourierNewTwelvePointsTenPerInchSixLinesPerInchOnA4Portrait) {
  files.make_directory("rob");
  print("\r\nPierwsza\r\nDruga linia\r\n");
  ASSERT_TRUE(printer->created);
  EXPECT_EQ(printer->created_for, std::vector<std::string>{""});
  EXPECT_EQ(printer->document_name, "Win32Prn(Doc name in Printer Properties)");
  EXPECT_FALSE(printer->landscape_at_end);
  ASSERT_EQ(printer->texts.size(), 2u);
  const PrinterRecord::Text& first = printer->texts[0];
  EXPECT_EQ(first.text, "Pierwsza");
  EXPECT_EQ(first.font.face, "Courier New");
  EXPECT_EQ(first.font.points, 12);
  EXPECT_EQ(first.font.pitch, 10);
  EXPECT_EQ(first.font.weight, 400);
  EXPECT_FALSE(first.font.italic);
  EXPECT_FALSE(first.font.underline);
  EXPECT_EQ(first.font.charset, 0);
  // The file's first line is empty: the text starts one line down.
  EXPECT_EQ(first.x, kLeft);
  // Line one is at 150 + 100 = 250, and line two at 350.
  EXPECT_EQ(first.y, kTop + kLine);
  EXPECT_EQ(printer->texts[1].y, kTop + 2 * kLine);
  EXPECT_EQ(printer->pages, 1);
  EXPECT_EQ(printer->ended_keeping, std::optional<bool>(true));
  EXPECT_TRUE(printer->released);
}

TEST_F(W32TypeFileTest, ReadOnlyFilePrints) {
  files.make_directory("rob");
  write_bytes("rob\\wydruk01.prn", "Tylko do odczytu\r\n");
  // Only read permission is left, so the print succeeds only if the file is opened for reading
  // alone.
  std::filesystem::permissions(disk.resolve("rob\\wydruk01.prn"), std::filesystem::perms::owner_read);
  W32TYPEFILE("rob\\wydruk01.prn", "", 0, 0, 999999);
  EXPECT_TRUE(handler.errors.empty());
  EXPECT_EQ(printer->page_lines(1), std::vector<std::string>{"Tylko do odczytu"});
}

TEST_F(W32TypeFileTest, MarginIsTwelveUnitsAPositionFromTheFirstLineOn) {
  files.make_directory("rob");
  print("Od razu\r\nDalej\r\n", 5, "HP");
  EXPECT_EQ(printer->created_for, std::vector<std::string>{"HP"});
  ASSERT_EQ(printer->texts.size(), 2u);
  // A margin of 5 at 12 a position gives 60, on the first line as on the others: 150 + 60 = 210.
  EXPECT_EQ(printer->texts[0].x, kLeft + 60);
  EXPECT_EQ(printer->texts[1].x, kLeft + 60);
}

TEST_F(W32TypeFileTest, SmallTopOffsetGetsTheCharacterHeightAdded) {
  files.make_directory("rob");
  printer->caps.offset_y = 40;
  print("Tekst\r\n");
  ASSERT_EQ(printer->texts.size(), 1u);
  // An offset of 40 gets the line height scaled by 1133/1000 added: 40 + 100 * 1133 / 1000 = 40 +
  // 113 = 153.
  EXPECT_EQ(printer->texts[0].y, 40 + 100 * 1133 / 1000);
}

TEST_F(W32TypeFileTest, AcceptedSequencesChangeTheFontOfTheTextAfterThem) {
  files.make_directory("rob");
  const struct {
    std::string sequence;
    std::function<void(PrinterFont&)> change;
  } cases[] = {
      {"(s20H", [](PrinterFont& f) { f.pitch = 20; }},
      {"(s0H", [](PrinterFont& f) { f.pitch = 0; }},
      {"(s8V", [](PrinterFont& f) { f.points = 8; }},
      {"(s3B", [](PrinterFont& f) { f.weight = 600; }},
      {"(s0B", [](PrinterFont&) {}},
      {"(s1S", [](PrinterFont& f) { f.italic = true; }},
      {"(s0S", [](PrinterFont&) {}},
      {"&d1D", [](PrinterFont& f) { f.underline = true; }},
      {"&d0D", [](PrinterFont&) {}},
      {"&d@", [](PrinterFont&) {}},
      {"&k2S", [](PrinterFont&) {}},
      {"(10U", [](PrinterFont&) {}},
      {"(s0P", [](PrinterFont&) {}},
      {"(s4099T", [](PrinterFont&) {}},
      {"(s2Q", [](PrinterFont&) {}},
      {"&l0O", [](PrinterFont&) {}},
  };
  // The record is reset before each case, so texts[0] is that case's only text. Its x at kLeft
  // shows the sequence drew nothing, and the fields the case does not change must keep a fresh
  // PrinterFont's defaults.
  for (const auto& c : cases) {
    *printer.record = PrinterRecord{};
    print(kEsc + c.sequence + "X\r\n");
    PrinterFont expected;
    c.change(expected);
    ASSERT_EQ(printer->texts.size(), 1u) << c.sequence;
    const PrinterRecord::Text& x = printer->texts[0];
    EXPECT_EQ(x.text, "X") << c.sequence;
    EXPECT_EQ(x.x, kLeft) << c.sequence;
    EXPECT_EQ(x.font.pitch, expected.pitch) << c.sequence;
    EXPECT_EQ(x.font.points, expected.points) << c.sequence;
    EXPECT_EQ(x.font.weight, expected.weight) << c.sequence;
    EXPECT_EQ(x.font.italic, expected.italic) << c.sequence;
    EXPECT_EQ(x.font.underline, expected.underline) << c.sequence;
  }
}

TEST_F(W32TypeFileTest, RefusedSequencesAreDrawnAsTextWithTheEscAsABlank) {
  files.make_directory("rob");
  const struct {
    std::string bytes;
    std::string line;
  } cases[] = {
      // The prepared copies' Epson codes.
      {kEsc + "3 " + kEsc + "!\x05X", " 3  ! X"},
      {kEsc + "(s1XY", " (s1XY"},
      {kEsc + "&l1PY", " &l1PY"},
      {kEsc + "&d5ZY", " &d5ZY"},
      {kEsc + "(UY", " (UY"},    // the symbol set only as a one-byte command
      {kEsc + "&1OY", " &1OY"},  // "&l" only as a two-byte command
      {kEsc + "(s3b", " (s3b"},  // terminators are capitals
      {kEsc + "E", " E"},        // a one-letter code takes the line end as its own
  };
  for (const auto& c : cases) {
    *printer.record = PrinterRecord{};
    print(c.bytes + "\r\n");
    EXPECT_EQ(printer->page_lines(1), std::vector<std::string>{c.line}) << c.line;
    // Weight stays 400 in every case, so even the lower-case "(s3b" set no bold.
    for (const PrinterRecord::Text& each : printer->texts) EXPECT_EQ(each.font.weight, 400) << c.line;
  }
}

TEST_F(W32TypeFileTest, LandscapeCodeSetsTheFlagButKeepsThePages) {
  files.make_directory("rob");
  print(kEsc + "&l1OX\r\n");
  // The orientation is only noted at the end; the text stays on one page, as in portrait.
  EXPECT_TRUE(printer->landscape_at_end);
  EXPECT_EQ(printer->pages, 1);
  EXPECT_EQ(printer->page_lines(1), std::vector<std::string>{"X"});
}

TEST_F(W32TypeFileTest, BottomLimitStartsANewPageWhereTheFontStackCarriesPitchWeightAndUnderline) {
  files.make_directory("rob");
  std::string bytes = kEsc + "(s20H" + kEsc + "(s3B" + kEsc + "&d1D";
  for (int i = 1; i <= 100; ++i) bytes += "L" + std::to_string(i) + "\r\n";
  print(bytes);
  EXPECT_EQ(printer->pages, 2);
  // Lines at 150, 250 ... 6550: one more would end below 6716 - 100.
  const PrinterRecord::Text* last_on_first = printer->find("L65");
  const PrinterRecord::Text* first_on_second = printer->find("L66");
  ASSERT_TRUE(last_on_first && first_on_second);
  EXPECT_EQ(last_on_first->page, 1);
  EXPECT_EQ(last_on_first->y, kTop + 64 * kLine);
  EXPECT_EQ(first_on_second->page, 2);
  EXPECT_EQ(first_on_second->y, kTop);
  EXPECT_EQ(first_on_second->x, kLeft);
  // The new page keeps the pitch, weight and underline set before the first line, with italic and
  // the 12 points unchanged.
  EXPECT_EQ(first_on_second->font.pitch, 20);
  EXPECT_EQ(first_on_second->font.weight, 600);
  EXPECT_TRUE(first_on_second->font.underline);
  EXPECT_FALSE(first_on_second->font.italic);
  EXPECT_EQ(first_on_second->font.points, 12);
}

TEST_F(W32TypeFileTest, FormFeedStartsAPageWhoseTextBeginsTwoBlanksIn) {
  files.make_directory("rob");
  print("\r\nStrona 1\r\n\f\r\nStrona 2\r\n");
  EXPECT_EQ(printer->pages, 2);
  const PrinterRecord::Text* second = printer->find("Strona 2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->page, 2);
  // The line break right after the form feed adds no line, so the text starts at kTop.
  EXPECT_EQ(second->y, kTop);
  EXPECT_EQ(printer->page_lines(2), std::vector<std::string>{"  Strona 2"});
}

TEST_F(W32TypeFileTest, FormFeedWithAtMostSevenBytesAfterItEjectsNoPage) {
  files.make_directory("rob");
  print("\r\nTekst\r\n\f\r\n12345");  // seven bytes after the form feed
  EXPECT_EQ(printer->pages, 1);
  print("\r\nTekst\r\n\f\r\n123456");  // eight
  EXPECT_EQ(printer->pages, 2);
}

TEST_F(W32TypeFileTest, OverstrikeLettersBecomePolishLetters) {
  files.make_directory("rob");
  const struct {
    std::string bytes;
    std::string shown;  // UTF-8
  } cases[] = {
      {"xa\b,y", "xąy"},
      {"Z\b.", "Ż"},
      {"z\b'", "ź"},
      {"L\b/odz", "Łodz"},
      {"x\b'", "x'"},
      {"\bA", " A"},  // no letter before the backspace
  };
  // A pair with no Polish letter, x with an apostrophe, keeps both characters and loses the
  // backspace.
  for (const auto& c : cases) {
    *printer.record = PrinterRecord{};
    print(c.bytes + "\r\n");
    const std::vector<std::string> lines = printer->page_lines(1);
    ASSERT_EQ(lines.size(), 1u) << c.shown;
    EXPECT_EQ(utf8(lines[0]), c.shown);
  }
}

TEST_F(W32TypeFileTest, ImageLineDrawsTheBitmapAndTakesNoLine) {
  files.make_directory("rob");
  write_bytes("logo.bmp", black_line_bitmap(1));
  // After the escape the line reads I;file;x;y;width;height, and the four numbers reach the
  // printer unchanged as the bitmap's rectangle.
  print(kEsc + "I;logo.bmp;10;20;300;400\r\nPo obrazku\r\n");
  ASSERT_EQ(printer->bitmaps.size(), 1u);
  const PrinterRecord::Bitmap& drawn = printer->bitmaps[0];
  EXPECT_EQ(drawn.x, 10);
  EXPECT_EQ(drawn.y, 20);
  EXPECT_EQ(drawn.width, 300);
  EXPECT_EQ(drawn.height, 400);
  ASSERT_EQ(printer->texts.size(), 1u);
  EXPECT_EQ(printer->texts[0].text, "Po obrazku");
  // The text after the image starts at kTop, so the image line took no line.
  EXPECT_EQ(printer->texts[0].y, kTop);
}

TEST_F(W32TypeFileTest, ImageLineWithoutItsNumbersOrItsFileDrawsNothingAndTakesNoLine) {
  files.make_directory("rob");
  std::string damaged = black_line_bitmap(1);
  damaged[2] = 57;  // size field not the file's size
  write_bytes("logo.bmp", black_line_bitmap(1));
  write_bytes("zly.bmp", damaged);
  // The cases are a missing height, a file that does not exist, an empty name, and a file whose
  // size field disagrees with its size.
  for (const std::string& line : {std::string("I;logo.bmp;10;20;300"), std::string("I;brak.bmp;10;20;300;400"),
                                  std::string("I;;10;20;300;400"), std::string("I;zly.bmp;10;20;300;400")}) {
    *printer.record = PrinterRecord{};
    print(kEsc + line + "\r\nDalej\r\n");
    EXPECT_TRUE(printer->bitmaps.empty()) << line;
    ASSERT_EQ(printer->texts.size(), 1u) << line;
    EXPECT_EQ(printer->texts[0].y, kTop) << line;
  }
}

TEST_F(W32TypeFileTest, TextAndASequenceAcrossTheBlockBoundaryAreReadWhole) {
  files.make_directory("rob");
  // 19985 bytes of text, then the 20-per-inch sequence from byte 19986
  // (counted from 1): it runs past byte 19990 and is read whole, and the
  // next block starts after the first 19989 bytes.
  std::string bytes(19985, 'a');
  bytes += kEsc + "(s20H" + "bbb\r\n";
  print(bytes);
  const std::vector<std::string> lines = printer->page_lines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(19985, 'a') + "bbb");
  const PrinterRecord::Text* b = printer->find("bbb");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->font.pitch, 20);
  // At pitch 10 each character is 60 wide: 150 + 19985 * 60 = 1199250, so the text after the
  // sequence continues right after the a's.
  EXPECT_EQ(b->x, kLeft + 19985 * 60);

  // A sequence from byte 19990 on is left to the next block, which reads it
  // from its start.
  *printer.record = PrinterRecord{};
  print(std::string(19989, 'a') + kEsc + "(s20H" + "bbb\r\n");
  EXPECT_EQ(printer->page_lines(1), std::vector<std::string>{std::string(19989, 'a') + "bbb"});
  ASSERT_TRUE(printer->find("bbb"));
  EXPECT_EQ(printer->find("bbb")->font.pitch, 20);

  // A line cut by the block end continues on the same printed line.
  *printer.record = PrinterRecord{};
  print(std::string(30000, 'c') + "\r\nd\r\n");
  EXPECT_EQ(printer->page_lines(1), (std::vector<std::string>{std::string(30000, 'c'), "d"}));
  // The 30000-byte line spans the block end and is drawn as two texts on one printed line,
  // followed by d.
  EXPECT_EQ(printer->texts.size(), 3u);  // the cut line in two stretches, and "d"
}

TEST_F(W32TypeFileTest, PrinterThatCannotBeCreatedIsReportedAndNothingIsPrinted) {
  files.make_directory("rob");
  printer->creates = false;
  // The Enter is queued to close the error message, and no key left afterwards proves the message
  // took it.
  terminal.type({key::kEnter});
  print("Tekst\r\n", 0, "Brak");
  EXPECT_NE(presented_text(terminal).find("Cannot Create Printer"), std::string::npos);
  EXPECT_FALSE(printer->started);
  EXPECT_TRUE(printer->texts.empty());
  EXPECT_EQ(terminal.keys_left(), 0u);
}

TEST_F(W32TypeFileTest, RefusedDocumentIsReportedAndThePrinterReleased) {
  files.make_directory("rob");
  printer->starts = false;
  terminal.type({key::kEnter});
  print("Tekst\r\n");
  EXPECT_NE(presented_text(terminal).find("StartDoc() failed"), std::string::npos);
  EXPECT_TRUE(printer->texts.empty());
  // After a refused start, the printer created for it is still released.
  EXPECT_TRUE(printer->released);
}

TEST_F(W32TypeFileTest, EmptyFileAbandonsItsDocument) {
  files.make_directory("rob");
  print("");
  EXPECT_TRUE(printer->started);
  // An empty file starts a document but ends it without keeping it.
  EXPECT_EQ(printer->ended_keeping, std::optional<bool>(false));
}

TEST_F(W32TypeFileTest, FileThatCannotBeOpenedRaisesTheOpenErrorUntilTheHandlerGivesUp) {
  W32TYPEFILE("rob\\brak.prn", "", 0, 0, 999999);
  // The fixture's handler records the error once; nothing is printed and no printer is even
  // created.
  ASSERT_EQ(handler.errors.size(), 1u);
  const RunError& error = handler.errors[0];
  EXPECT_EQ(error.description, "Open Error: rob\\brak.prn");
  EXPECT_EQ(error.subsystem, "BASE");
  EXPECT_EQ(error.specific_code, 2011);
  EXPECT_TRUE(error.can_retry);
  EXPECT_TRUE(error.can_default);
  EXPECT_NE(error.os_code, 0);
  EXPECT_TRUE(printer->created_for.empty());

  // Retried: the file appears before the second try.
  struct Retrying : RunErrorHandler {
    W32TypeFileTest* test;
    std::vector<int> tries;
    ErrorAnswer handle(const RunError& error) override {
      tries.push_back(error.tries);
      // The handler is asked at tries 1 and 2. At try 2 it writes the file, so the retry succeeds
      // and no third try follows.
      if (error.tries == 2) test->write_bytes("rob\\brak.prn", "Jest\r\n");
      return ErrorAnswer::Retry;
    }
  } retrying;
  retrying.test = this;
  files.make_directory("rob");
  set_run_error_handler(&retrying);
  W32TYPEFILE("rob\\brak.prn", "", 0, 0, 999999);
  // retrying is local, so the fixture's handler is set back before retrying leaves scope.
  set_run_error_handler(&handler);
  EXPECT_EQ(retrying.tries, (std::vector<int>{1, 2}));
  EXPECT_EQ(printer->page_lines(1), std::vector<std::string>{"Jest"});
}

// An input of the renderer's fuzz target: a stretch in a huge font (pitch 0,
// 99999 points) is wider than any position can count; the position stops
// at the far right, off the page, instead of wrapping round to the left,
// and the next line starts at the margin again.
TEST_F(W32TypeFileTest, AStretchWiderThanAnyPositionLeavesTheNextTextOffThePageAtTheRight) {
  files.make_directory("rob");
  print(kEsc + "(s0H" + kEsc + "(s99999V" + std::string(5000, 'x') + kEsc + "(s0B" + "yy\r\nz\r\n");
  ASSERT_EQ(printer->texts.size(), 3u);
  EXPECT_EQ(printer->texts[0].x, kLeft);
  EXPECT_EQ(printer->texts[1].text, "yy");
  // yy is not wrapped to the left: its x is at or past the page width.
  EXPECT_GE(printer->texts[1].x, printer->caps.page_width);
  EXPECT_EQ(printer->texts[2].text, "z");
  EXPECT_EQ(printer->texts[2].x, kLeft);
  // The next line starts again at the margin, one line down: x 150, y 250.
  EXPECT_EQ(printer->texts[2].y, kTop + kLine);
}

}  // namespace
}  // namespace intra
