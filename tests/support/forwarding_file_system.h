#pragma once
// A file system that hands every call on to another one: the base of the
// tests' file systems that watch, count or fail some calls and pass the
// rest through unchanged.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "storage/file_system.h"

namespace intra::testing {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& real) : real_(real) {}

  std::filesystem::path resolve(std::string_view p) const override { return real_.resolve(p); }
  bool exists(std::string_view p) const override { return real_.exists(p); }
  bool is_directory(std::string_view p) const override { return real_.is_directory(p); }
  std::optional<FileInfo> info(std::string_view p) const override { return real_.info(p); }
  std::vector<DirectoryEntry> list(std::string_view pattern, bool with_directories) const override {
    return real_.list(pattern, with_directories);
  }
  bool remove(std::string_view p) override { return real_.remove(p); }
  bool rename(std::string_view from, std::string_view to) override { return real_.rename(from, to); }
  bool replace(std::string_view from, std::string_view to) override { return real_.replace(from, to); }
  bool copy(std::string_view from, std::string_view to) override { return real_.copy(from, to); }
  bool make_directory(std::string_view p) override { return real_.make_directory(p); }
  std::unique_ptr<File> open(std::string_view p, OpenMode mode) override { return real_.open(p, mode); }
  int last_error() const override { return real_.last_error(); }

 protected:
  FileSystem& real() const { return real_; }

 private:
  FileSystem& real_;
};

}  // namespace intra::testing
