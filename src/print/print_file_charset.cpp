/*
 * Decides from a print file's first line whether it is an ISO-8859-2 XML file. Such a file is
 * wrapped in Cp852View, whose reads convert the bytes just read in place, while every other File
 * call goes unchanged to the wrapped file. to_cp852 and from_cp852 convert single texts for a
 * character set already decided, and return code page 852 text as it is.
 */
#include "print/print_file_charset.h"

#include <algorithm>
#include <cctype>

#include "runtime/iso8859_2.h"

namespace intra {
namespace {

constexpr std::size_t kDeclarationBytes = 256;

std::string lower_case(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps bytes above 127 valid arguments for tolower.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An open print file whose ISO-8859-2 bytes are read as code page 852;
// everything else passes through.
class Cp852View final : public File {
 public:
  explicit Cp852View(std::unique_ptr<File> file) : file_(std::move(file)) {}

  long long read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    const long long got = file_->read_at(offset, buffer, size);
    // Only the got bytes are converted, and a read giving got <= 0 leaves the buffer as it is.
    // Writes below pass through without conversion.
    if (got > 0) iso8859_2_to_cp852(static_cast<char*>(buffer), static_cast<std::size_t>(got));
    return got;
  }
  long long write_at(std::uint64_t offset, const void* buffer, std::size_t size) override {
    return file_->write_at(offset, buffer, size);
  }
  std::optional<std::uint64_t> size() override { return file_->size(); }
  bool truncate(std::uint64_t size) override { return file_->truncate(size); }
  bool sync() override { return file_->sync(); }
  bool lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return file_->lock(offset, length, exclusive);
  }
  bool lock_wait(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return file_->lock_wait(offset, length, exclusive);
  }
  bool unlock(std::uint64_t offset, std::uint64_t length) override { return file_->unlock(offset, length); }
  int os_error() const override { return file_->os_error(); }

 private:
  std::unique_ptr<File> file_;
};

}  // namespace

PrintFileCharset charset_of_start(std::string_view first_bytes) {
  // The line runs to the first CR or LF, or to the end of the bytes given, so a prolog longer than
  // the 256 bytes read is searched only as far as it was read.
  const std::string_view first_line = first_bytes.substr(0, first_bytes.find_first_of("\r\n"));
  // The "<?xml" test is case-sensitive. The encoding search below lowercases the line, so
  // ISO-8859-2 and iso-8859-2 both match, but no spaces may stand around the "=".
  if (first_line.substr(0, 5) != "<?xml") return PrintFileCharset::Cp852;
  const std::string prolog = lower_case(first_line);
  for (const char* declared : {"encoding=\"iso-8859-2\"", "encoding='iso-8859-2'"})
    if (prolog.find(declared) != std::string::npos) return PrintFileCharset::Iso88592;
  return PrintFileCharset::Cp852;
}

PrintFileCharset print_file_charset(File& file) {
  std::string start(kDeclarationBytes, '\0');
  const long long got = file.read_at(0, start.data(), start.size());
  // A failed or empty read leaves start empty, which counts as code page 852.
  start.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return charset_of_start(start);
}

std::unique_ptr<File> as_cp852(std::unique_ptr<File> file) {
  if (!file) return file;
  const PrintFileCharset charset = print_file_charset(*file);
  return as_cp852(std::move(file), charset);
}

std::unique_ptr<File> as_cp852(std::unique_ptr<File> file, PrintFileCharset charset) {
  // The file is returned unchanged when it is null or code page 852.
  if (!file || charset == PrintFileCharset::Cp852) return file;
  return std::make_unique<Cp852View>(std::move(file));
}

std::string to_cp852(PrintFileCharset charset, std::string_view text) {
  return charset == PrintFileCharset::Iso88592 ? iso8859_2_to_cp852(text) : std::string(text);
}

std::string from_cp852(PrintFileCharset charset, std::string_view text) {
  return charset == PrintFileCharset::Iso88592 ? cp852_to_iso8859_2(text) : std::string(text);
}

}  // namespace intra
