#pragma once
// The opening of a file to print, shared by the printers: while the file
// cannot be opened the run-time error "Open Error: <name>" (subsystem
// "BASE", code 2011, retry and default allowed, with the operating
// system's error and the number of tries) goes to the error handler; a
// Retry answer tries again. The file is only read, so a read-only print
// file prints too; its text reads as code page 852 whatever character set
// it declares (print_file_charset.h).
#include <memory>
#include <string_view>

#include "storage/file_system.h"

namespace intra {

// nullptr when the handler gave up (answered Default).
std::unique_ptr<File> open_to_print(std::string_view name);

}  // namespace intra
