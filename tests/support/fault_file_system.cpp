/*
 * Injects failures by counting file operations through one shared FaultBudget. FaultFileSystem
 * wraps each opened file in a FaultFile that knows its name. open, replace and each file operation
 * call strike first, and on true fail instead of reaching the real file, keeping the injected
 * errno for os_error() or last_error(). arm or arm_at starts the countdown; short_transfer picks
 * how a failing read or write fails.
 */
#include "support/fault_file_system.h"

#include <cerrno>

namespace intra::testing {

void FaultBudget::arm(int setting) {
  const bool persistent = setting >= 32;
  // Setting 5 gives n 5 once, 32 gives n 1 and 40 gives n 9 from then on, and 0 or less gives 0,
  // disarmed.
  const int n = setting <= 0 ? 0 : persistent ? setting - 31 : setting;
  arm_at(static_cast<std::uint64_t>(n), persistent, Transfer::Alternate);
}

void FaultBudget::arm_at(std::uint64_t n, bool persistent, Transfer transfer) {
  fired_ = false;
  failing_ = false;
  strikes_ = 0;
  counted_ = 0;
  first_strike_.clear();
  persistent_ = persistent;
  transfer_ = transfer;
  countdown_ = n;
}

bool FaultBudget::strike(const char* what, std::string_view file) {
  ++counted_;
  if (failing_) {
    ++strikes_;
    return true;
  }
  if (countdown_ == 0) return false;
  // After arm_at(3) the first two calls count 3 down to 1 and the third reaches 0 and strikes. A
  // single failure leaves countdown_ at 0, so later calls pass.
  if (--countdown_ > 0) return false;
  fired_ = true;
  failing_ = persistent_;
  ++strikes_;
  first_strike_ = std::string(what) + " " + std::string(file);
  return true;
}

bool FaultBudget::short_transfer() const {
  switch (transfer_) {
    case Transfer::Short: return true;
    case Transfer::Refused: return false;
    case Transfer::Alternate: break;
  }
  // strikes_ already includes this strike, so in Alternate mode the 1st strike is short, the 2nd
  // refused.
  return strikes_ % 2 == 1;
}

namespace {

class FaultFile final : public File {
 public:
  FaultFile(std::unique_ptr<File> real, FaultBudget& budget, std::string name)
      : real_(std::move(real)), budget_(budget), name_(std::move(name)) {}

  long long read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    if (!strike("read")) return real_->read_at(offset, buffer, size);
    if (budget_.short_transfer() && size > 1) return real_->read_at(offset, buffer, size / 2);
    // refuse returns false, so this yields -1 with EIO recorded; a 1-byte read cannot be halved
    // and is refused.
    return refuse(EIO) ? 0 : -1;
  }
  long long write_at(std::uint64_t offset, const void* buffer, std::size_t size) override {
    if (!strike("write")) return real_->write_at(offset, buffer, size);
    if (budget_.short_transfer() && size > 1) return real_->write_at(offset, buffer, size / 2);
    return refuse(ENOSPC) ? 0 : -1;
  }
  std::optional<std::uint64_t> size() override {
    if (strike("size")) {
      refuse(EIO);
      return std::nullopt;
    }
    return real_->size();
  }
  bool truncate(std::uint64_t size) override { return strike("truncate") ? refuse(EIO) : real_->truncate(size); }
  bool sync() override { return strike("sync") ? refuse(EIO) : true; }
  bool lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return strike("lock") ? refuse(EAGAIN) : real_->lock(offset, length, exclusive);
  }
  bool lock_wait(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return strike("waiting lock") ? refuse(EDEADLK) : real_->lock_wait(offset, length, exclusive);
  }
  bool unlock(std::uint64_t offset, std::uint64_t length) override {
    return strike("unlock") ? refuse(EIO) : real_->unlock(offset, length);
  }
  // The error of the last operation: the injected one when it was refused.
  int os_error() const override { return injected_ ? injected_ : real_->os_error(); }
  std::uint64_t identity() override { return real_->identity(); }

 private:
  // Clearing first makes os_error() report the real file's error unless this call is refused.
  bool strike(const char* what) {
    injected_ = 0;
    return budget_.strike(what, name_);
  }
  bool refuse(int error) {
    injected_ = error;
    return false;
  }
  std::unique_ptr<File> real_;
  FaultBudget& budget_;
  std::string name_;
  int injected_ = 0;
};

}  // namespace

std::unique_ptr<File> FaultFileSystem::open(std::string_view dos_path, OpenMode mode) {
  injected_ = 0;
  if (budget_.strike("open", dos_path)) {
    injected_ = EIO;
    return nullptr;
  }
  auto file = real().open(dos_path, mode);
  if (!file) return nullptr;
  return std::make_unique<FaultFile>(std::move(file), budget_, std::string(dos_path));
}

bool FaultFileSystem::replace(std::string_view from, std::string_view to) {
  injected_ = 0;
  if (budget_.strike("replace", to)) {
    injected_ = EIO;
    return false;
  }
  return real().replace(from, to);
}

}  // namespace intra::testing
