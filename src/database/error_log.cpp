/*
 * Builds the bledy.txt line from the run clock's date and the first five characters of its time,
 * then appends it, ended with CR LF, at the file's current end, creating the file when missing.
 */
#include "database/error_log.h"

#include <memory>
#include <optional>

#include "runtime/clock.h"

namespace intra {

std::string error_log_line(std::string_view report) {
  const LocalTime now = run_clock().local_time();
  return now.date.dtoc() + ", " + now.hh_mm_ss().substr(0, 5) + " \xB3 " + std::string(report);
}

bool log_error_line(std::string_view report, FileSystem& fs) {
  std::unique_ptr<File> log = fs.open(kErrorLog, OpenMode::Create);
  if (!log) return false;
  const std::optional<std::uint64_t> end = log->size();
  if (!end) return false;
  const std::string line = error_log_line(report) + "\r\n";
  // True only when the whole line was written.
  return log->write_at(*end, line.data(), line.size()) == static_cast<long long>(line.size());
}

}  // namespace intra
