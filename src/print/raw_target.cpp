/*
 * Maps a printer name to a spooler printer, an LPT device file or a print file. Installed printers
 * are checked first, so they win over port and file names.
 */
#include "print/raw_target.h"

#include <cstdlib>

#include "runtime/ascii_case.h"

namespace intra {
namespace {

// 1 or 2 for the port names, 0 for anything else.
int port_number(std::string_view name) {
  // A trailing colon is dropped, so "lpt2:" gives 2; an empty name counts as LPT1.
  std::string upper = upper_ascii(name);
  if (!upper.empty() && upper.back() == ':') upper.pop_back();
  if (upper == "LPT1" || upper.empty()) return 1;
  if (upper == "LPT2") return 2;
  return 0;
}

bool has_extension(std::string_view name) {
  // Only the part after the last separator counts: "rob.x\wydruk" has no extension and becomes
  // "rob.x\wydruk.prn".
  const std::size_t last_part = name.find_last_of("\\/:");
  const std::string_view part = last_part == std::string_view::npos ? name : name.substr(last_part + 1);
  return part.find('.') != std::string_view::npos;
}

}  // namespace

std::string lpt_device_path(int port) {
  // Any port other than 2 gets LPT1's variable and device.
  const char* variable = port == 2 ? "INTRASTAT_LPT2" : "INTRASTAT_LPT1";
  const char* value = std::getenv(variable);
  if (value && *value) return value;
  return port == 2 ? "/dev/lp1" : "/dev/lp0";
}

RawTarget raw_target_of(std::string_view name, PrinterPlatform& platform) {
  if (!name.empty() && platform.is_destination(name)) return {RawTarget::Kind::Spooler, std::string(name)};
  if (const int port = port_number(name)) return {RawTarget::Kind::Port, lpt_device_path(port)};
  std::string file(name);
  if (!has_extension(file)) file += ".prn";
  return {RawTarget::Kind::File, file};
}

}  // namespace intra
