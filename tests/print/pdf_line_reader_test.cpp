/*
 * Checks FREADLINE, which reads a print file through PdfInput one line at a time. A line ends at
 * CR LF. A lone CR stays in the line when a CR LF closes that line before the 400-byte limit, and
 * otherwise ends it. Longer lines are cut into 400-byte pieces, and a read failure ends the input
 * like the file's end does.
 */
#include "print/pdf_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_file_fixture.h"

namespace intra {
namespace {

using testing::PrintFileFixture;

struct PdfLineReaderTest : ::testing::Test, PrintFileFixture {
  // Reads until at_end, so an input that never reached its end would hang here; the failing-file
  // test covers that.
  std::vector<std::string> lines_of(const std::string& content) {
    write_bytes("x.prn", content);
    auto file = open_read("x.prn");
    pdf::PdfInput input(*file);
    std::vector<std::string> lines;
    while (!input.at_end()) lines.push_back(pdf::FREADLINE(input));
    return lines;
  }
};

TEST_F(PdfLineReaderTest, LinesEndAtCrLfOrALoneCr) {
  const std::string a400(400, 'a');
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\r\nab\r\ncd\r\n", {"", "ab", "cd"}},
      // a CR before the CR LF stays in the line, to overprint
      {"ab\rcd\r\n", {"ab\rcd"}},
      {"ab\r\r\ncd\r\n", {"ab\r", "cd"}},
      {"ab\rcd\ref", {"ab", "cd", "ef"}},
      {"ab\r" + std::string(400, 'x') + "\r\n", {"ab", std::string(400, 'x')}},
      {"a\nb\r\n", {"a\nb"}},
      {"\x0c\r\nx\r\n", {"\x0c", "x"}},
      // A last line without its line end is still a line.
      {"ab\r\ncd", {"ab", "cd"}},
      {"ab\r\ncd\r", {"ab", "cd"}},
      {"\r\r\r", {"", "", ""}},
      // The widest line keeps its line end; a longer one comes in pieces.
      {a400 + "\r\nb\r\n", {a400, "b"}},
      {a400 + "\rb\r\n", {a400, "b"}},
      {std::string(399, 'a') + "\r\nb\r\n", {std::string(399, 'a'), "b"}},
      {a400 + "c\r\n", {a400, "c"}},
      {a400 + a400 + std::string(50, 'd'), {a400, a400, std::string(50, 'd')}},
  };
  // Only the first 20 bytes go into a failure message, keeping the 850-byte case readable.
  for (const Case& each : cases) EXPECT_EQ(lines_of(each.content), each.lines) << each.content.substr(0, 20);
}

// Position 4 is just past ab CR LF: a read at the end returns an empty line and does not move.
TEST_F(PdfLineReaderTest, AtTheEndItGivesEmptyLinesWithoutMoving) {
  write_bytes("x.prn", "ab\r\n");
  auto file = open_read("x.prn");
  pdf::PdfInput input(*file);
  EXPECT_EQ(pdf::FREADLINE(input), "ab");
  EXPECT_TRUE(input.at_end());
  EXPECT_EQ(pdf::FREADLINE(input), "");
  EXPECT_EQ(input.position(), 4u);
}

// A file that fails to read ends the reading instead of looping.
struct FailingFile : File {
  // Every read fails while size() claims 1000 bytes, so only the failed read can end the input.
  long long read_at(std::uint64_t, void*, std::size_t) override { return -1; }
  long long write_at(std::uint64_t, const void*, std::size_t) override { return -1; }
  std::optional<std::uint64_t> size() override { return 1000; }
  bool truncate(std::uint64_t) override { return false; }
  bool sync() override { return false; }
  bool lock(std::uint64_t, std::uint64_t, bool) override { return false; }
  bool lock_wait(std::uint64_t, std::uint64_t, bool) override { return false; }
  bool unlock(std::uint64_t, std::uint64_t) override { return false; }
  int os_error() const override { return 5; }
};

TEST(PdfLineReader, AReadErrorEndsTheFile) {
  FailingFile file;
  pdf::PdfInput input(file);
  // Before any read the input is not at its end, because size() reports 1000 bytes.
  EXPECT_FALSE(input.at_end());
  EXPECT_EQ(pdf::FREADLINE(input), "");
  EXPECT_TRUE(input.at_end());
}

}  // namespace
}  // namespace intra
