// Fuzz target of the printer rendering of print files (W32TYPEFILE with
// PARSESTREAM, ESCREAD and ESCDECODE) on the recording printer of the
// print tests: whatever a print file holds, the printout ends, draws no
// control byte, no more bytes than the file has, nothing below the bottom
// limit or left of the margin, ends its document and releases the printer;
// every escape sequence read ends after its ESC and inside its block; and
// a file of plain text (no ESC, BS or form feed) draws exactly its text,
// one line per CR, across the 20000-byte blocks the file is read in.
//
// Build and run (clang only), with the other targets:
//   bash fuzz/run_all_fuzz.sh [build-dir] [seconds] renderer_fuzz
// One input: build-fuzz/fuzz/renderer_fuzz FILE. The seeds come from
// build-fuzz/fuzz/make_parser_seeds fuzz/corpus.
//
// Input layout: 1 byte n, then the rest of the print file p.prn, which
// starts with n lines of 78 letters and CR LF (80 bytes each), so that
// the input's own bytes reach the block boundary at 19990 when n is near
// 250. The workspace holds a small valid bitmap b.bmp for image lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_run.h"
#include "invariant.h"
#include "print/bitmap_bytes.h"
#include "print/escape_sequence.h"
#include "print/print_file_renderer.h"
#include "print/recording_printer.h"
#include "print/w32typefile.h"

namespace intra::fuzz {
namespace {

constexpr int kMargin = 2;
constexpr std::size_t kFillerLine = 80;

std::string filler(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += std::string(kFillerLine - 2, static_cast<char>('a' + i % 26)) + "\r\n";
  return text;
}

// Every ESC the renderer looks at in blocks of 20000 bytes starting every
// 19990 bytes (where they start when no sequence runs over a block's
// end): its sequence ends after it and inside the block, with a command of
// one or two bytes.
void check_sequences(std::string_view file) {
  for (std::size_t block = 0; block < file.size(); block += kRenderBlockEnd) {
    const std::string_view bytes = file.substr(block, kRenderBlockSize);
    for (std::size_t esc = bytes.find('\x1b'); esc != std::string_view::npos && esc < kRenderBlockEnd;
         esc = bytes.find('\x1b', esc + 1)) {
      const EscapeSequence seq = ESCREAD(bytes, esc);
      require(seq.end > esc && seq.end <= bytes.size(), "a sequence ends after its ESC, inside its block");
      require(seq.command.size() <= 2, "a command is one or two bytes");
      if (seq.image) require(!seq.fields.empty(), "an image line has its fields");
      if (!seq.image && seq.complete) require(seq.value >= 0 && seq.value <= kLargestEscapeValue, "a value is bounded");
    }
  }
}

// The text a plain file draws: every CR and an LF right after it ends a
// line, every other byte below 0x20 is a blank.
std::string plain_text(std::string_view file, std::size_t& line_ends) {
  std::string text;
  line_ends = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (c == '\r') {
      ++line_ends;
      if (i + 1 < file.size() && file[i + 1] == '\n') ++i;
      continue;
    }
    text += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return text;
}

}  // namespace
}  // namespace intra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace intra;
  using namespace intra::fuzz;
  static FuzzRun& run = FuzzRun::instance();
  static const bool bitmap_written = (run.write("b.bmp", testing::black_line_bitmap(4)), true);
  (void)bitmap_written;
  if (size < 1) return -1;
  const std::string file =
      filler(data[0]) + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  run.write("p.prn", file);
  check_sequences(file);

  testing::InstalledRecordingPrinter printer;
  W32TYPEFILE("p.prn", "", kMargin, 0, 999999);
  const testing::PrinterRecord& record = *printer.record;
  require(record.created && record.started && record.released, "the printer is created, started and released");
  require(record.ended_keeping.has_value(), "the document is ended");
  require(*record.ended_keeping == (!record.texts.empty() || !record.bitmaps.empty()),
          "a document is kept exactly when something was drawn");
  require(run.take_errors() == 0, "a readable print file raises no error");

  // The geometry W32TYPEFILE sets up on this device: the top margin grows by
  // the default font's height when it is small.
  const int bottom_limit = record.caps.page_height - 2 * record.caps.offset_y;
  std::size_t drawn = 0;
  for (const auto& text : record.texts) {
    for (const char c : text.text) require(static_cast<unsigned char>(c) >= 0x20, "no control byte is drawn");
    require(text.y <= bottom_limit, "no text below the bottom limit");
    require(text.x >= record.caps.offset_x + 12 * kMargin, "no text left of the margin");
    require(text.page >= 1 && text.page <= record.pages, "text on a started page");
    drawn += text.text.size();
  }
  require(drawn <= file.size(), "no more bytes drawn than the file holds");

  if (file.find_first_of(std::string_view("\x1b\x08\x0c", 3)) == std::string::npos) {
    std::size_t line_ends = 0;
    const std::string want = plain_text(file, line_ends);
    std::string got;
    for (const auto& text : record.texts) got += text.text;
    require(got == want, "a plain file draws its text");
    // Each line end moves down a line or starts a page.
    std::size_t positions = 0;
    int last_page = 0, last_y = -1;
    for (const auto& text : record.texts) {
      if (text.page != last_page || text.y != last_y) ++positions;
      last_page = text.page;
      last_y = text.y;
    }
    require(positions <= line_ends + 1, "a plain file draws no more lines than it has");
  }
  return 0;
}
