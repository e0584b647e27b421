#pragma once
// The ports LPT1 and LPT2 as two empty files of a test's directory: the
// environment values that name the port devices point at them for the
// life of this object and are put back afterwards.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "storage/file_system.h"

namespace intra::testing {

class PortEnvironment {
 public:
  PortEnvironment(const FileSystem& disk, const std::string& lpt1_name, const std::string& lpt2_name)
      : lpt1(disk.resolve(lpt1_name).string()),
        lpt2(disk.resolve(lpt2_name).string()),
        saved1_(saved("INTRASTAT_LPT1")),
        saved2_(saved("INTRASTAT_LPT2")) {
    std::ofstream{lpt1};
    std::ofstream{lpt2};
    ::setenv("INTRASTAT_LPT1", lpt1.c_str(), 1);
    ::setenv("INTRASTAT_LPT2", lpt2.c_str(), 1);
  }
  ~PortEnvironment() {
    put_back("INTRASTAT_LPT1", saved1_);
    put_back("INTRASTAT_LPT2", saved2_);
  }
  PortEnvironment(const PortEnvironment&) = delete;
  PortEnvironment& operator=(const PortEnvironment&) = delete;

  // LPT1 as a port with no device behind it.
  void remove_lpt1() { std::remove(lpt1.c_str()); }

  const std::string lpt1;  // POSIX paths
  const std::string lpt2;

 private:
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void put_back(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::optional<std::string> saved1_;
  std::optional<std::string> saved2_;
};

}  // namespace intra::testing
