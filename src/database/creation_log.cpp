/*
 * Builds the DOWOD.LOG entry and rotates the log. The old log is renamed to dowod_.txt and a new
 * log starts with the entry. The first lines of the previous generation are then appended through
 * FDOKLEJ. The two file helpers treat an unopenable file or a failed write as empty or false.
 */
#include "database/creation_log.h"

#include <memory>

#include "database/text_lines.h"
#include "runtime/ascii_case.h"

namespace intra {
namespace {

constexpr std::string_view kLog = "DOWOD.LOG";
constexpr std::string_view kPreviousLog = "dowod_.txt";
constexpr std::size_t kCarriedLines = 10;

std::string whole_file(FileSystem& fs, std::string_view name) {
  const std::unique_ptr<File> file = fs.open(name, OpenMode::Read);
  // A file that cannot be opened, or whose size is unknown, reads as empty.
  const auto size = file ? file->size() : std::nullopt;
  if (!size) return {};
  std::string bytes(static_cast<std::size_t>(*size), '\0');
  const long long got = file->read_at(0, bytes.data(), bytes.size());
  // A short read keeps only the bytes got, and a failed one gives an empty string.
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

bool write_new_file(FileSystem& fs, std::string_view name, const std::string& bytes) {
  const std::unique_ptr<File> file = fs.open(name, OpenMode::CreateTruncate);
  return file && file->write_at(0, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
}

}  // namespace

bool is_logged_creation(std::string_view file) {
  const std::string name = upper_ascii(file);
  // "c:\rob\dowod" contains ROB\DOWOD, so it is not logged either.
  return name.find("\\DOWOD") != std::string::npos && name.find("ROB\\DOWOD") == std::string::npos;
}

std::string creation_log_entry(const LocalTime& when, std::string_view file, const CallSite& caller,
                               const CallSite& callers_caller) {
  return when.date.dtoc() + "," + when.hh_mm_ss() + ", plik: " + std::string(file) + ", " + caller.text() + ", " +
         callers_caller.text();
}

void write_creation_log(FileSystem& fs, const std::string& entry) {
  const std::string head = entry + "\r\n\r\n";
  if (fs.exists(kLog)) {
    // The old previous generation is removed first so the rename can take its name.
    fs.remove(kPreviousLog);
    // When the rename fails, the whole old log stays below the new entry, with no limit of carried
    // lines.
    if (!fs.rename(kLog, kPreviousLog)) {
      const std::string old_log = whole_file(fs, kLog);
      write_new_file(fs, kLog, head + old_log);
      return;
    }
  }
  // When the new log cannot be written, the old log has already become dowod_.txt, and nothing is
  // carried.
  if (!write_new_file(fs, kLog, head)) return;
  if (fs.exists(kPreviousLog)) FDOKLEJ(kLog, kPreviousLog, kCarriedLines, fs);
}

}  // namespace intra
