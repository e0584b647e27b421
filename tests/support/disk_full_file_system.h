#pragma once
// A FileSystem over the real one whose disk holds only so many more bytes:
// a write that would grow the files beyond the free space writes what
// still fits and reports it (a short write, os_error() ENOSPC), or, when
// nothing fits, fails with the operating system's no-space code ENOSPC, as
// a full disk does.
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
#include "support/forwarding_file_system.h"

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

class DiskFullFileSystem final : public ForwardingFileSystem {
 public:
  DiskFullFileSystem(FileSystem& real, DiskSpace& space) : ForwardingFileSystem(real), space_(space) {}

  bool remove(std::string_view dos_path) override;
  bool replace(std::string_view from, std::string_view to) override;
  bool copy(std::string_view from, std::string_view to) override;
  std::unique_ptr<File> open(std::string_view dos_path, OpenMode mode) override;
  int last_error() const override { return refused_ ? refused_ : real().last_error(); }

 private:
  std::uint64_t size_of(std::string_view dos_path) const;

  DiskSpace& space_;
  int refused_ = 0;
};

}  // namespace intra::testing
