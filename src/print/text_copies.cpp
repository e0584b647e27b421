/*
 * Copies and writes text files for printing. KOP_TXT copies bytes unchanged and adds CR LF when
 * the file does not end with one; TWORZ_TXT writes a single line. Both forms of COPY_TXT open the
 * source through as_cp852 and read it line by line with SourceLines. Each line goes out with CR LF
 * through the run's printer output, redirected into the target file. A failed write shows only as
 * close_file() returning false.
 */
#include "print/text_copies.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/ascii_case.h"
#include "print/printer_output.h"
#include "print/view_line_reader.h"

namespace intra {
namespace {

constexpr std::size_t kCopyChunk = 1 << 16;

// Every line of an open file in turn, in the viewer's pieces.
class SourceLines {
 public:
  // A size that cannot be read gives 0, so the file yields no lines.
  explicit SourceLines(File& file) : file_(file), size_(file.size().value_or(0)) {}
  bool next(std::string& line) {
    if (position_ >= size_) return false;
    line = read_view_line(file_, position_, size_);
    return true;
  }

 private:
  File& file_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
};

// Whether `line` begins with `text`, blanks in front of the line and case
// left out (`text` is already in capitals).
bool line_begins_with(const std::string& line, std::string_view text) {
  // A line of blanks only leaves nothing to compare, so it matches only an empty text.
  const std::size_t first = line.find_first_not_of(' ');
  const std::string rest = upper_ascii(first == std::string::npos ? std::string_view{} : std::string_view(line).substr(first));
  return std::string_view(rest).substr(0, text.size()) == text;
}

}  // namespace

bool KOP_TXT(std::string_view source, std::string_view target, FileSystem& fs) {
  const std::unique_ptr<File> in = fs.open(source, OpenMode::Read);
  if (!in) return false;
  const std::unique_ptr<File> out = fs.open(target, OpenMode::CreateTruncate);
  if (!out) return false;
  std::vector<char> buffer(kCopyChunk);
  std::uint64_t at = 0;
  // The last two bytes written are carried across reads; a one-byte read shifts the pair, so a
  // read ending in CR followed by a one-byte read of LF still counts as a CR LF end.
  char last[2] = {'\r', '\n'};  // an empty source needs no line end
  for (;;) {
    const long long got = in->read_at(at, buffer.data(), buffer.size());
    if (got < 0) return false;
    if (got == 0) break;
    if (out->write_at(at, buffer.data(), static_cast<std::size_t>(got)) != got) return false;
    if (got >= 2) {
      last[0] = buffer[static_cast<std::size_t>(got) - 2];
      last[1] = buffer[static_cast<std::size_t>(got) - 1];
    } else {
      last[0] = last[1];
      last[1] = buffer[0];
    }
    at += static_cast<std::uint64_t>(got);
  }
  // An empty source (at is 0) stays empty; a source ending in "AB" gets CR LF added.
  if (at > 0 && !(last[0] == '\r' && last[1] == '\n')) {
    if (out->write_at(at, "\r\n", 2) != 2) return false;
  }
  return true;
}

bool TWORZ_TXT(std::string_view text, std::string_view file, FileSystem& fs) {
  const std::unique_ptr<File> out = fs.open(file, OpenMode::CreateTruncate);
  if (!out) return false;
  const std::string bytes = std::string(text) + "\r\n";
  return out->write_at(0, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
}

bool COPY_TXT(std::string_view source, std::string_view target, int blank_lines, PrintFileCharset source_charset,
              FileSystem& fs) {
  const std::unique_ptr<File> in = as_cp852(fs.open(source, OpenMode::Read), source_charset);
  if (!in) return false;
  ReportRedirection to_target(target, fs);
  if (!to_target.opened()) return false;
  PrinterOutput& out = printer_output();
  // The condensed-print code comes first, then the blank lines; a negative count gives none.
  out.text(kCondensedPrint);
  for (int i = 0; i < blank_lines; ++i) out.text("\r\n");
  SourceLines lines(*in);
  std::string line;
  while (lines.next(line)) {
    out.text(line);
    out.text("\r\n");
  }
  out.text("\r\n");
  // False when any write since opening failed; the redirection's destructor then turns screen
  // output back on.
  return out.close_file();
}

bool COPY_TXT(std::string_view source, std::string_view target, std::string_view from_text,
              std::string_view to_text, PrintFileCharset source_charset, FileSystem& fs) {
  const std::unique_ptr<File> in = as_cp852(fs.open(source, OpenMode::Read), source_charset);
  if (!in) return false;
  ReportRedirection to_target(target, fs);
  if (!to_target.opened()) return false;
  PrinterOutput& out = printer_output();
  const std::string from = upper_ascii(from_text);
  const std::string to = upper_ascii(to_text);
  SourceLines lines(*in);
  std::string line;
  bool started = false;
  while (lines.next(line)) {
    if (!started) {
      // Lines before the first match of `from` are skipped; an empty `from` matches the first
      // line.
      if (!line_begins_with(line, from)) continue;
      started = true;
      out.text(kCondensedPrint);
      out.text(line);
      out.text("\r\n");
      continue;
    }
    out.text(line);
    out.text("\r\n");
    // The `to` line is copied before the loop stops; an empty `to` copies to the end.
    if (!to.empty() && line_begins_with(line, to)) break;
  }
  // Written even when no line matched, so the target then holds just CR LF.
  out.text("\r\n");
  return out.close_file();
}

}  // namespace intra
