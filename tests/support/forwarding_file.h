#pragma once
// An open file that hands every call on to another one: the base of the
// tests' files that watch, count or fail some calls and pass the rest
// through unchanged (see forwarding_file_system.h for the file systems).
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "storage/file_system.h"

namespace intra::testing {

class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> real) : real_(std::move(real)) {}

  long long read_at(std::uint64_t o, void* b, std::size_t n) override { return real_->read_at(o, b, n); }
  long long write_at(std::uint64_t o, const void* b, std::size_t n) override { return real_->write_at(o, b, n); }
  std::optional<std::uint64_t> size() override { return real_->size(); }
  bool truncate(std::uint64_t n) override { return real_->truncate(n); }
  bool sync() override { return real_->sync(); }
  bool lock(std::uint64_t o, std::uint64_t n, bool x) override { return real_->lock(o, n, x); }
  bool lock_wait(std::uint64_t o, std::uint64_t n, bool x) override { return real_->lock_wait(o, n, x); }
  bool unlock(std::uint64_t o, std::uint64_t n) override { return real_->unlock(o, n); }
  int os_error() const override { return real_->os_error(); }
  std::uint64_t identity() override { return real_->identity(); }

 protected:
  File& real() { return *real_; }

 private:
  std::unique_ptr<File> real_;
};

}  // namespace intra::testing
