#pragma once
// A FileSystem over the real one whose disk holds only so many more bytes:
// a write that would grow the files beyond the free space writes what
// still fits and reports it (a short write), or, when nothing fits, fails
// with the operating system's no-space code ENOSPC, as a full disk does.
// Overwriting bytes a file already has takes no space; cutting a file,
// emptying it on open or erasing it gives its bytes back. sync() succeeds
// at once, as in the fault-injecting file system.
//
//   DiskSpace space{4096};
//   DiskFullFileSystem full(real, space);
//   ... run the operation over `full` ...
//   if (!space.ran_out()) ... the operation needed fewer than 4096 new bytes
#include <cstdint>
#include <memory>

#include "storage/file_system.h"

namespace intra::testing {

struct DiskSpace {
  std::uint64_t free = 0;
  // Whether a write found the disk full.
  bool full = false;
  // New bytes the files took (what an operation needs with room to spare).
  std::uint64_t taken = 0;

  bool ran_out() const { return full; }
  // Takes up to `wanted` bytes; returns how many were there.
  std::uint64_t take(std::uint64_t wanted);
  void give_back(std::uint64_t bytes) { free += bytes; }
};

class DiskFullFileSystem final : public FileSystem {
 public:
  DiskFullFileSystem(FileSystem& real, DiskSpace& space) : real_(real), space_(space) {}

  std::filesystem::path resolve(std::string_view dos_path) const override { return real_.resolve(dos_path); }
  bool exists(std::string_view dos_path) const override { return real_.exists(dos_path); }
  bool is_directory(std::string_view dos_path) const override { return real_.is_directory(dos_path); }
  std::optional<FileInfo> info(std::string_view dos_path) const override { return real_.info(dos_path); }
  std::vector<DirectoryEntry> list(std::string_view pattern, bool with_directories) const override {
    return real_.list(pattern, with_directories);
  }
  bool remove(std::string_view dos_path) override;
  bool rename(std::string_view from, std::string_view to) override { return real_.rename(from, to); }
  bool replace(std::string_view from, std::string_view to) override;
  bool copy(std::string_view from, std::string_view to) override;
  bool make_directory(std::string_view dos_path) override { return real_.make_directory(dos_path); }
  std::unique_ptr<File> open(std::string_view dos_path, OpenMode mode) override;
  int last_error() const override { return refused_ ? refused_ : real_.last_error(); }

 private:
  std::uint64_t size_of(std::string_view dos_path) const;

  FileSystem& real_;
  DiskSpace& space_;
  int refused_ = 0;
};

}  // namespace intra::testing
