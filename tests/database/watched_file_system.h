#pragma once
// The real file layer with a look-out on opens and erasures, so a test can
// act as another station at the exact moment (grab a file just created,
// keep a copy of a scratch file before it is erased), and reads a test
// makes fail.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"
#include "support/forwarding_file.h"
#include "support/forwarding_file_system.h"

namespace intra::testing {

class WatchedFileSystem final : public ForwardingFileSystem {
 public:
  explicit WatchedFileSystem(FileSystem& real) : ForwardingFileSystem(real) {}

  std::function<void(std::string_view name, OpenMode mode)> before_open;
  std::function<void(std::string_view name)> before_remove;
  // True: the read of `size` bytes at `offset` of the file opened as `name` fails (EIO).
  std::function<bool(std::string_view name, std::uint64_t offset, std::size_t size)> fail_read;

  bool remove(std::string_view p) override {
    if (before_remove) before_remove(p);
    return real().remove(p);
  }
  std::unique_ptr<File> open(std::string_view p, OpenMode mode) override {
    if (before_open) before_open(p, mode);
    auto file = real().open(p, mode);
    if (!file || !fail_read) return file;
    return std::make_unique<Failing>(std::move(file), std::string(p), fail_read);
  }

 private:
  class Failing final : public ForwardingFile {
   public:
    Failing(std::unique_ptr<File> f, std::string name,
            std::function<bool(std::string_view, std::uint64_t, std::size_t)>& fail)
        : ForwardingFile(std::move(f)), name_(std::move(name)), fail_(fail) {}
    long long read_at(std::uint64_t o, void* b, std::size_t n) override {
      if (fail_ && fail_(name_, o, n)) {
        error_ = 5;
        return -1;
      }
      return ForwardingFile::read_at(o, b, n);
    }
    int os_error() const override { return error_ != 0 ? error_ : ForwardingFile::os_error(); }

   private:
    std::string name_;
    std::function<bool(std::string_view, std::uint64_t, std::size_t)>& fail_;
    int error_ = 0;
  };
};

}  // namespace intra::testing
