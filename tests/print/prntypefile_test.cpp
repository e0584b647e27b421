/*
 * Tests PRNTYPEFILE, which copies a print file raw to an output device. It sends CR LF first, then
 * each line behind a margin of spaces. The file is read in blocks of kRawPrintBlock, and lines
 * that touch a block boundary must still go out once and whole. model restates the expected stream
 * line by line, so random files can be compared against it. Other tests cover dropping a final
 * Ctrl-Z for a printer job only, and reporting an unopenable file through the run-error handler,
 * whose Retry answer lets the print go ahead.
 */
#include "print/prntypefile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_printer_platform.h"
#include "print_file_fixture.h"

namespace intra {
namespace {

using testing::InstalledFakePrinters;
using testing::PrintFileFixture;

constexpr std::size_t kBlock = kRawPrintBlock;

// The raw printer into an installed (fake) printer's job: one job per
// printout holds exactly the bytes the printer receives.
struct PrntypefileTest : ::testing::Test, PrintFileFixture {
  InstalledFakePrinters printers;
  PrntypefileTest() { printers->printers = {"HP"}; }

  // Prints the content to "HP" and returns the last job's bytes. The job list is cleared so that
  // the next call in the same test finds only its own job.
  std::string printed(const std::string& content, int margin) {
    write_bytes("wydruk01.prn", content);
    RawOutputDevice device;
    device.set("HP", "wydruk01.prn");
    EXPECT_TRUE(PRNTYPEFILE("wydruk01.prn", margin, device));
    EXPECT_TRUE(device.close());
    if (printers->jobs.empty()) return "(no job)";
    const std::string bytes = printers->jobs.back().bytes;
    printers->jobs.clear();
    return bytes;
  }
  // What the printer must receive: CR LF, then each line (up to a CR and
  // the byte after it) behind the margin; the bytes after the last line
  // end behind the margin too.
  static std::string model(const std::string& content, int margin) {
    const std::string blanks(static_cast<std::size_t>(margin), ' ');
    std::string out = "\r\n";
    std::size_t at = 0;
    while (at < content.size()) {
      const std::size_t cr = content.find('\r', at);
      // A line ends at its CR plus the byte after it, whatever that byte is. With margin 0,
      // "A\rXB\r\n" splits into "A\rX" and "B\r\n". A CR as the very last byte ends a line by
      // itself.
      const std::size_t end = cr == std::string::npos ? content.size() : std::min(cr + 2, content.size());
      out += blanks + content.substr(at, end - at);
      at = end;
    }
    return out;
  }
};

struct StreamCase {
  const char* what;
  std::string content;
  int margin;
  std::string expected;
};

TEST_F(PrntypefileTest, SendsCrLfFirstThenEveryLineBehindTheMargin) {
  const std::string esc = "\x1b" "3 " "\x1b" "!" "\x05";
  const std::vector<StreamCase> cases = {
      {"an empty file", "", 0, "\r\n"},
      {"a print file beginning with an empty line", "\r\nDeklaracja\r\n", 0, "\r\n\r\nDeklaracja\r\n"},
      {"a margin of 5, empty lines included", "\r\nA\r\n\r\n", 5, "\r\n     \r\n     A\r\n     \r\n"},
      {"escape codes and form feeds unchanged", esc + "X\r\n\x0c\r\n", 2, "\r\n  " + esc + "X\r\n  \x0c\r\n"},
      {"a last line without CR LF", "A\r\nB", 3, "\r\n   A\r\n   B"},
      {"a last line ending in a lone CR", "A\r\nB\r", 1, "\r\n A\r\n B\r"},
      {"a CR not followed by LF takes the next byte as its LF", "A\rXB\r\n", 0, "\r\nA\rXB\r\n"},
  };
  for (const StreamCase& c : cases) EXPECT_EQ(printed(c.content, c.margin), c.expected) << c.what;
}

TEST_F(PrntypefileTest, ALineWhoseLfOpensTheNextBlockIsPrintedOnceAndWhole) {
  // The first line ends with its CR as the block's last byte.
  const std::string first(kBlock - 1, 'a');
  // The first line is kBlock - 1 bytes long, so its CR is the block's last byte and its LF is the
  // next block's first.
  const std::string content = first + "\r\nB\r\n";
  EXPECT_EQ(printed(content, 2), "\r\n  " + first + "\r\n  B\r\n");
}

TEST_F(PrntypefileTest, ALineAcrossTheBlockBoundaryIsPrintedOnceAndWhole) {
  // The second line starts 98 bytes before the block boundary and runs 202 bytes past it.
  const std::string first(kBlock - 100, 'a');
  const std::string across(300, 'b');
  const std::string content = first + "\r\n" + across + "\r\nC\r\n";
  EXPECT_EQ(printed(content, 4), "\r\n    " + first + "\r\n    " + across + "\r\n    C\r\n");
}

TEST_F(PrntypefileTest, ALineLongerThanABlockIsPrintedWholeBehindOneMargin) {
  // This line spans four blocks yet gets a single margin.
  const std::string long_line(3 * kBlock + 17, 'x');
  EXPECT_EQ(printed("A\r\n" + long_line + "\r\nB\r\n", 2), "\r\n  A\r\n  " + long_line + "\r\n  B\r\n");
  // Its CR the last byte of a block: CR and LF still go out together.
  const std::string cut_at_cr(kBlock - 1, 'y');
  EXPECT_EQ(printed(cut_at_cr + "y\r\nB\r\n", 1), "\r\n " + cut_at_cr + "y\r\n B\r\n");
  // A file of one long line without any line end ends too.
  EXPECT_EQ(printed(long_line, 1), "\r\n " + long_line);
}

TEST_F(PrntypefileTest, RandomFilesAroundTheBlockBoundaryMatchTheLineModel) {
  // A fixed seed makes a failing round come back the same on every run.
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    std::string content;
    // Each file is within 32 bytes of one, two or three blocks long, so its end falls near a
    // boundary.
    const std::size_t target = kBlock * (1 + random() % 3) + random() % 64 - 32;
    while (content.size() < target) {
      const int kind = static_cast<int>(random() % 10);
      // About one line in ten is longer than a block.
      const std::size_t length = kind == 0 ? kBlock + random() % 100 : random() % 200;
      content += std::string(length, static_cast<char>('a' + random() % 26));
      // A lone CR makes the next line's first byte serve as its LF.
      content += kind == 1 ? "\r" : "\r\n";
    }
    // Half the files lose up to four final bytes, so they may end mid-line or on a lone CR.
    if (random() % 2) content.resize(content.size() - random() % 5);
    const int margin = static_cast<int>(random() % 6);
    ASSERT_EQ(printed(content, margin), model(content, margin)) << "round " << round;
  }
}

TEST_F(PrntypefileTest, ACtrlZEndingTheDataIsDroppedFromASpoolerJobOnly) {
  // For a printer job the trailing Ctrl-Z is dropped. The copy to kopia.prn below keeps it.
  EXPECT_EQ(printed("A\r\n\x1a", 0), "\r\nA\r\n");
  write_bytes("wydruk01.prn", "A\r\n\x1a");
  RawOutputDevice device;
  device.set("kopia.prn");
  PRNTYPEFILE("wydruk01.prn", 0, device);
  EXPECT_TRUE(device.close());
  EXPECT_EQ(bytes("kopia.prn"), "\r\nA\r\n\x1a");
}

TEST_F(PrntypefileTest, AFileThatCannotBeOpenedIsAnErrorTheUserMayRetry) {
  RawOutputDevice device;
  device.set("HP");
  // With the Default answer the print gives up and returns false, while the device still closes
  // and no job is made.
  handler.answer = ErrorAnswer::Default;
  EXPECT_FALSE(PRNTYPEFILE("brak.prn", 0, device));
  ASSERT_EQ(handler.errors.size(), 1u);
  const RunError& error = handler.errors[0];
  EXPECT_EQ(error.description, "Open Error: brak.prn");
  EXPECT_EQ(error.subsystem, "BASE");
  EXPECT_EQ(error.specific_code, 2011);
  EXPECT_NE(error.os_code, 0);
  EXPECT_TRUE(error.can_retry);
  EXPECT_TRUE(error.can_default);
  EXPECT_TRUE(device.close());
  EXPECT_TRUE(printers->jobs.empty());  // nothing printed

  // Retried until the file is there: the second try prints it.
  struct CreateOnRetry final : RunErrorHandler {
    PrntypefileTest* test;
    int asked = 0;
    ErrorAnswer handle(const RunError& error) override {
      // tries counts each ask from 1. Writing the file before answering Retry lets the second try
      // succeed, so the handler is asked once.
      EXPECT_EQ(error.tries, ++asked);
      test->write_bytes("brak.prn", "X\r\n");
      return ErrorAnswer::Retry;
    }
  } retry;
  retry.test = this;
  set_run_error_handler(&retry);
  device.set("HP");
  EXPECT_TRUE(PRNTYPEFILE("brak.prn", 0, device));
  device.close();
  // The local retry handler is about to go out of scope, so the fixture's handler is put back.
  set_run_error_handler(&handler);
  EXPECT_EQ(retry.asked, 1);
  ASSERT_EQ(printers->jobs.size(), 1u);
  EXPECT_EQ(printers->jobs[0].bytes, "\r\nX\r\n");
}

}  // namespace
}  // namespace intra
