// Fuzz target of the PDF writer: whatever a print file holds, every line
// its line reader gives encodes (KODUJ) into a line of standard-encoding
// bytes no longer than the line, without any code page 852 Polish letter,
// with a font of 8 or 16 points and its accents only over base letters;
// and TWORZ_PDF writes a whole PDF file of it whose cross-reference table
// gives the true offset of every object, whose free list is whole, whose
// streams are as long as their /Length says and hold only closed strings,
// with one page per 60 lines of the file.
//
// Build and run (clang only), with the other targets:
//   bash fuzz/run_all_fuzz.sh [build-dir] [seconds] pdf_fuzz
// One input: build-fuzz/fuzz/pdf_fuzz FILE. The seeds come from
// build-fuzz/fuzz/make_parser_seeds fuzz/corpus.
//
// Input layout: the print file p.prn, the whole input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_run.h"
#include "invariant.h"
#include "print/pdf_line_encoder.h"
#include "print/pdf_line_reader.h"
#include "print/pdf_text_objects.h"
#include "print/tworz_pdf.h"

namespace intra::fuzz {
namespace {

constexpr int kLinesPerPage = 60;
// Code page 852 bytes that never reach the PDF: the Polish letters, the
// box-drawing line and the guillemets.
constexpr std::string_view kReplaced = "\xA4\xA5\xA8\xA9\x8F\xE3\xE0\x97\x8D\x86\xE4\xA2\x98\xAB\xBD\xBE\x9D\x88\xC4\xAF\xAE";
constexpr std::string_view kBaseLetters = "ACENOSZacenosz";

// The number of lines the writer's line reader gives for the whole file:
// up to a CR LF within 400 bytes, else up to a lone CR within 400 bytes,
// else 400 bytes (or the rest).
int model_line_count(std::string_view file) {
  int lines = 0;
  for (std::size_t pos = 0; pos < file.size(); ++lines) {
    const std::string_view window = file.substr(pos, pdf::kLineBytes + 2);
    const std::size_t crlf = window.find("\r\n");
    const std::size_t cr = window.find('\r');
    if (crlf != std::string_view::npos && crlf <= pdf::kLineBytes)
      pos += crlf + 2;
    else if (cr != std::string_view::npos && cr <= pdf::kLineBytes)
      pos += cr + 1;
    else
      pos += std::min(window.size(), pdf::kLineBytes);
  }
  return lines;
}

void check_overlay(const pdf::Overlay& overlay, const std::string& encoded) {
  bool any = false;
  for (std::size_t column = 0; column < overlay.flags.size(); ++column) {
    if (!overlay.flags[column]) continue;
    any = true;
    // The columns start again after every CR: some part has a base letter there.
    bool over_letter = false;
    for (std::size_t from = 0; from <= encoded.size() && !over_letter;) {
      const std::size_t cr = std::min(encoded.find('\r', from), encoded.size());
      over_letter = column < cr - from && kBaseLetters.find(encoded[from + column]) != std::string_view::npos;
      from = cr + 1;
    }
    require(over_letter, "an accent stands over a base letter");
  }
  require(any == overlay.used, "an overlay is used exactly when it has an accent");
}

// A PDF literal string's contents read back: the escaped bytes unescaped;
// false when a parenthesis stands unescaped.
bool unescape(std::string_view escaped, std::string& text) {
  text.clear();
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '(' || escaped[i] == ')') return false;
    if (escaped[i] == '\\') {
      if (++i == escaped.size()) return false;
    }
    text += escaped[i];
  }
  return true;
}

void check_lines(std::string_view file) {
  auto handle = Workspace::instance().files().open("p.prn", OpenMode::Read);
  require(handle != nullptr, "the print file opens");
  pdf::PdfInput input(*handle);
  pdf::PdfLineState state;
  int lines = 0;
  while (!input.at_end()) {
    const std::uint64_t before = input.position();
    const std::string line = pdf::FREADLINE(input);
    require(input.position() > before, "every line read moves on");
    require(line.size() <= pdf::kLineBytes, "a line holds at most 400 bytes");
    ++lines;
    const std::string encoded = pdf::KODUJ(line, state);
    require(encoded.size() <= line.size(), "an encoded line is no longer than its line");
    require(encoded.find_first_of(kReplaced) == std::string::npos, "no Polish letter reaches the PDF");
    require((state.FONT_SIZ == pdf::kLargeSize && state.FFONT == "/F1") ||
                (state.FONT_SIZ == pdf::kSmallSize && state.FFONT == "/F2"),
            "a line is drawn at 16 points in F1 or at 8 in F2");
    require(state.FONT_NAS == pdf::kLargeSize || state.FONT_NAS == pdf::kSmallSize, "the next line's size is 8 or 16");
    for (const pdf::Overlay* overlay : {&state.O_GORA, &state.S_GORA, &state.O_DOL, &state.K_GORA, &state.K_DOL})
      check_overlay(*overlay, encoded);
    // Plain printable text passes unchanged, without its trailing blanks.
    if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
      const std::size_t end = line.find_last_not_of(' ');
      require(encoded == (end == std::string::npos ? "" : line.substr(0, end + 1)), "plain text passes unchanged");
    }
    std::string back;
    require(unescape(pdf::escape_pdf_string(encoded), back) && back == encoded, "an escaped string reads back");
  }
  require(lines == model_line_count(file), "the line reader gives the lines of the whole file");
}

std::size_t number_at(const std::string& pdf, std::size_t at, std::size_t& end) {
  end = at;
  std::size_t value = 0;
  while (end < pdf.size() && pdf[end] >= '0' && pdf[end] <= '9' && end - at < 12) value = value * 10 + static_cast<std::size_t>(pdf[end++] - '0');
  require(end > at, "a number where the file needs one");
  return value;
}

// The content stream at `at` (after its "n 0 obj" line): as long as its
// /Length says, its strings all closed.
void check_stream(const std::string& pdf, std::size_t at) {
  const std::string_view head = "<< /Length";
  require(pdf.compare(at, head.size(), head) == 0, "a content object starts with its length");
  at += head.size();
  while (at < pdf.size() && pdf[at] == ' ') ++at;
  std::size_t end = 0;
  const std::size_t length = number_at(pdf, at, end);
  const std::string_view open = ">>stream\n";
  require(pdf.compare(end, open.size(), open) == 0, "a length is followed by the stream");
  const std::size_t data = end + open.size();
  require(data + length <= pdf.size() && pdf.compare(data + length, 12, "\r\nendstream\n") == 0,
          "a stream is as long as its /Length");
  bool in_string = false;
  for (std::size_t i = data; i < data + length; ++i) {
    const char c = pdf[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == ')') in_string = false;
      else require(c != '(', "no unescaped parenthesis inside a string");
    } else {
      require(c != ')', "no string closes that was not opened");
      if (c == '(') in_string = true;
    }
  }
  require(!in_string, "every string of a stream is closed");
}

void check_pdf(const std::string& pdf, int lines) {
  const std::string_view tail = "\n%%EOF\n";
  require(pdf.size() > tail.size() && pdf.compare(pdf.size() - tail.size(), tail.size(), tail) == 0, "the file ends in %%EOF");
  const std::size_t startxref = pdf.rfind("startxref\n");
  require(startxref != std::string::npos, "the file has its startxref");
  std::size_t end = 0;
  std::size_t at = number_at(pdf, startxref + 10, end);
  require(pdf.compare(at, 5, "xref\n") == 0, "startxref gives the offset of the table");
  at += 5;
  std::map<int, std::size_t> in_use;
  std::map<int, int> free_next;
  int size = 0;
  while (pdf.compare(at, 8, "trailer\n") != 0) {
    const auto first = static_cast<int>(number_at(pdf, at, end));
    require(end < pdf.size() && pdf[end] == ' ', "a subsection line");
    const auto count = static_cast<int>(number_at(pdf, end + 1, end));
    require(end < pdf.size() && pdf[end] == '\n', "a subsection line ends");
    at = end + 1;
    for (int number = first; number < first + count; ++number, at += 20) {
      require(at + 20 <= pdf.size(), "an entry inside the file");
      const std::string entry = pdf.substr(at, 20);
      require(entry.compare(18, 2, "\r\n") == 0 && entry[10] == ' ' && entry[16] == ' ' &&
                  (entry[17] == 'n' || entry[17] == 'f'),
              "an entry of 20 bytes");
      const std::size_t value = number_at(entry, 0, end);
      require(end == 10, "an entry's offset has 10 digits");
      if (entry[17] == 'n')
        in_use[number] = value;
      else
        free_next[number] = static_cast<int>(value);
      size = std::max(size, number + 1);
    }
  }
  for (const auto& [number, offset] : in_use) {
    const std::string head = std::to_string(number) + " 0 obj\n";
    require(offset + head.size() <= pdf.size() && pdf.compare(offset, head.size(), head) == 0,
            "every object is at the offset its entry gives");
    if (pdf.compare(offset + head.size(), 10, "<< /Length") == 0) check_stream(pdf, offset + head.size());
  }
  require(free_next.count(0) == 1, "object 0 heads the free list");
  std::size_t steps = 0;
  for (int number = free_next[0]; number != 0; number = free_next[number]) {
    require(free_next.count(number) == 1 && ++steps <= free_next.size(), "the free list links free entries and ends");
  }
  require(steps + 1 == free_next.size(), "the free list holds every free entry");
  const std::string size_line = "trailer\n<<\n/Size " + std::to_string(size) + "\n";
  require(pdf.compare(at, size_line.size(), size_line) == 0, "/Size is one more than the highest object");

  const int pages = (lines + kLinesPerPage - 1) / kLinesPerPage;
  const std::string count = "/Type /Pages\n/Count " + std::to_string(pages) + "\n";
  require(pdf.find(count) != std::string::npos, "one page per 60 lines");
  std::size_t content_objects = 0;
  for (const auto& [number, offset] : in_use)
    if (pdf.compare(offset + std::to_string(number).size() + 7, 10, "<< /Length") == 0) ++content_objects;
  require(content_objects == static_cast<std::size_t>(pages), "one content stream per page");
}

std::string read_whole(const char* name) {
  auto file = Workspace::instance().files().open(name, OpenMode::Read);
  require(file != nullptr, "the PDF file opens");
  std::string bytes(static_cast<std::size_t>(file->size().value_or(0)), '\0');
  require(file->read_at(0, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size()), "the PDF file reads");
  return bytes;
}

}  // namespace
}  // namespace intra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace intra;
  using namespace intra::fuzz;
  static FuzzRun& run = FuzzRun::instance();
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  run.write("p.prn", file);
  check_lines(file);

  const std::string path = TWORZ_PDF("p.prn", "f", run.console(), run.workspace().files());
  require(path == "PDF\\f.PDF", "TWORZ_PDF gives the path of its file");
  check_pdf(read_whole("PDF\\f.PDF"), model_line_count(file));
  return 0;
}
