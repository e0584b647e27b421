/*
 * Gives the computer's name: the COMPUTERNAME environment variable when it is set, else the host
 * name cut at its first dot and upper-cased. Both lookups go through machine_identity(), which
 * returns the object installed by set_machine_identity or, while none is installed (or after
 * installing null), the system one.
 */
#include "config/computer_name.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

#include "runtime/ascii_case.h"

namespace intra {

namespace {
MachineIdentity* g_installed = nullptr;
}

std::optional<std::string> SystemMachineIdentity::environment_value(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string SystemMachineIdentity::host_name() const {
  std::array<char, 256> buffer{};
  // The buffer starts zeroed and gethostname gets one byte less than its size, so the last byte
  // stays a terminator; a failed call gives an empty name.
  if (gethostname(buffer.data(), buffer.size() - 1) != 0) return "";
  return std::string(buffer.data());
}

MachineIdentity& machine_identity() {
  static SystemMachineIdentity real;
  return g_installed ? *g_installed : real;
}

void set_machine_identity(MachineIdentity* identity) { g_installed = identity; }

std::string computer_name() {
  const MachineIdentity& identity = machine_identity();
  if (auto name = identity.environment_value("COMPUTERNAME")) return *name;
  std::string host = identity.host_name();
  // A computer name has no domain part.
  if (const auto dot = host.find('.'); dot != std::string::npos) host.resize(dot);
  return upper_ascii(host);
}

}  // namespace intra
