#pragma once
// The error log bledy.txt of the working directory: one line appended per
// report, in the form the session writes its own ("dd.mm.yyyy, hh:mm │
// <report>", the bar being byte 0xB3 of code page 852, lines ended CR LF):
//
//   log_error_line("24\\05\\dow_new.dbf zachowany jako 24\\05\\dow_n1.dbf");
//
// The file is created when missing. False when the line could not be
// written whole (nothing else is done about it: the log is a record for
// the administrator, never a condition of the run).
#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace intra {

inline constexpr char kErrorLog[] = "bledy.txt";

// The line as written, without its CR LF, at the run clock's time.
std::string error_log_line(std::string_view report);
bool log_error_line(std::string_view report, FileSystem& fs = file_system());

}  // namespace intra
