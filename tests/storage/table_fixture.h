/*
 * Tests call create and open, which record their TableError in last_error. They use bytes and
 * write_bytes to read or overwrite a table's files directly at the host path the mapper resolves.
 * The clock is installed for exactly the fixture's lifetime.
 */
#pragma once
// A database directory in a temporary folder with the real file-system
// layer over it and a virtual clock as the run's clock.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/clock.h"
#include "storage/file_system.h"
#include "storage/table.h"
#include "temp_directory.h"

namespace intra::testing {

struct TableFixture {
  TempDirectory tmp;
  VirtualClock clock;
  PosixFileSystem files{DosPathMapper(tmp.path(), DriveMap{tmp.path() / "drives", {}})};

  // The destructor removes the clock so no run clock points at a destroyed fixture.
  TableFixture() { set_run_clock(&clock); }
  ~TableFixture() { set_run_clock(nullptr); }

  std::string bytes(const std::string& name) const {
    // A missing file yields an empty string, since the failed stream gives an empty range.
    std::ifstream in(files.resolve(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write_bytes(const std::string& name, const std::string& content) const {
    std::ofstream(files.resolve(name), std::ios::binary) << content;
  }
  std::unique_ptr<Table> open(const std::string& name, bool shared = true, bool read_only = false) {
    TableError error;
    auto t = Table::open(files, name, OpenOptions{shared, read_only}, error);
    // The error is kept so a test can inspect why open returned null.
    last_error = error;
    return t;
  }
  bool create(const std::string& name, const std::vector<FieldSpec>& fields) {
    return Table::create(files, name, fields, last_error);
  }
  TableError last_error;
};

}  // namespace intra::testing
