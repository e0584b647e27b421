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
  class Failing final : public File {
   public:
    Failing(std::unique_ptr<File> f, std::string name,
            std::function<bool(std::string_view, std::uint64_t, std::size_t)>& fail)
        : f_(std::move(f)), name_(std::move(name)), fail_(fail) {}
    long long read_at(std::uint64_t o, void* b, std::size_t n) override {
      if (fail_ && fail_(name_, o, n)) {
        error_ = 5;
        return -1;
      }
      return f_->read_at(o, b, n);
    }
    long long write_at(std::uint64_t o, const void* b, std::size_t n) override { return f_->write_at(o, b, n); }
    std::optional<std::uint64_t> size() override { return f_->size(); }
    bool truncate(std::uint64_t n) override { return f_->truncate(n); }
    bool sync() override { return f_->sync(); }
    bool lock(std::uint64_t o, std::uint64_t n, bool x) override { return f_->lock(o, n, x); }
    bool lock_wait(std::uint64_t o, std::uint64_t n, bool x) override { return f_->lock_wait(o, n, x); }
    bool unlock(std::uint64_t o, std::uint64_t n) override { return f_->unlock(o, n); }
    int os_error() const override { return error_ != 0 ? error_ : f_->os_error(); }
    std::uint64_t identity() override { return f_->identity(); }

   private:
    std::unique_ptr<File> f_;
    std::string name_;
    std::function<bool(std::string_view, std::uint64_t, std::size_t)>& fail_;
    int error_ = 0;
  };
};

}  // namespace intra::testing
