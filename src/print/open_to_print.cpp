/*
 * Opens a print file for reading, retrying through the run-time error handler for as long as the
 * handler answers Retry. The open file is then wrapped so that its text reads as code page 852.
 */
#include "print/open_to_print.h"

#include <string>

#include "runtime/run_error.h"
#include "print/print_file_charset.h"

namespace intra {

std::unique_ptr<File> open_to_print(std::string_view name) {
  FileSystem& fs = file_system();
  std::unique_ptr<File> file;
  // The lambda fills the error record and returns false for each failed try; retry_until_done
  // decides whether to call it again.
  retry_until_done([&](RunError& error) {
    file = fs.open(name, OpenMode::Read);
    if (file) return true;
    error.description = "Open Error: " + std::string(name);
    error.subsystem = "BASE";
    error.general_code = 21;
    error.specific_code = 2011;
    error.os_code = fs.last_error();
    error.operation = std::string(name);
    error.can_retry = true;
    error.can_default = true;
    return false;
  });
  return as_cp852(std::move(file));
}

}  // namespace intra
