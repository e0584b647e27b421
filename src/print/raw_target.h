#pragma once
// Where the raw printer's bytes go for a printer name: an installed printer
// (any case) takes them as one spooler job; the ports LPT1 and LPT2 (also
// written "LPT1:") are the device files named by the environment values
// INTRASTAT_LPT1 and INTRASTAT_LPT2 (/dev/lp0 and /dev/lp1 when unset or
// empty); any other name is a file, with ".prn" added when its last part
// has no extension. An empty name is the port LPT1.
#include <string>
#include <string_view>

#include "print/printer_platform.h"

namespace intra {

struct RawTarget {
  enum class Kind { Spooler, Port, File };
  Kind kind = Kind::Port;
  // The printer's name for Spooler; the device path (POSIX) for Port; the
  // file's name (DOS, as the file system takes it) for File.
  std::string where;
};

RawTarget raw_target_of(std::string_view name, PrinterPlatform& platform = printer_platform());

// The device file of port LPT1 (1) or LPT2 (2).
std::string lpt_device_path(int port);

}  // namespace intra
