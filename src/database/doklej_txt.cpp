/*
 * Appends CR LF-ended lines to text files, creating them when missing. The error log's lines are
 * stamped with the run clock's date and time.
 */
#include "database/doklej_txt.h"

#include <string>

#include "runtime/clock.h"

namespace intra {

bool DOKLEJ_TXT(std::string_view file, std::string_view text, FileSystem& fs) {
  std::unique_ptr<File> handle = fs.open(file, OpenMode::ReadWrite);
  // Read-write first keeps an existing file's contents, and Create is used only when that open
  // fails.
  if (!handle) handle = fs.open(file, OpenMode::Create);
  if (!handle) return false;
  const std::optional<std::uint64_t> end = handle->size();
  if (!end) return false;
  const std::string line = std::string(text) + "\r\n";
  // Writes at the current end and is true only when the whole line is written.
  return handle->write_at(*end, line.data(), line.size()) == static_cast<long long>(line.size());
}

std::string error_log_line(std::string_view report) {
  const LocalTime now = run_clock().local_time();
  // Time is cut to hours and minutes: "09:00:00" becomes "09:00".
  return now.date.dtoc() + ", " + now.hh_mm_ss().substr(0, 5) + " \xB3 " + std::string(report);
}

bool note_in_error_log(std::string_view report, FileSystem& fs) {
  return DOKLEJ_TXT("bledy.txt", error_log_line(report), fs);
}

}  // namespace intra
