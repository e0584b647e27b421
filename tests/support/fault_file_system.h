#pragma once
// A FileSystem over the real one that makes the n-th file operation fail,
// once or from then on, so that tests and the fuzz targets walk the
// engine's error paths. It never forces files to disk: sync() is counted
// (and may be made to fail) but otherwise succeeds at once, which keeps a
// run to microseconds instead of the milliseconds of a real flush.
//
// The operations counted are those of the open files (read, write, size,
// truncate, sync, lock, unlock), FileSystem::open and FileSystem::replace
// (the step that puts a new file in place of an old one). Name look-ups and
// the other directory operations pass through uncounted.
//
//   FaultBudget budget;
//   FaultFileSystem faulty(real, budget);
//   budget.arm_at(7, FaultBudget::Once, FaultBudget::Transfer::Refused);
//   ... run the operation over `faulty` ...
//   if (!budget.fired()) ... the operation needs fewer than 7 operations
#include <cstdint>
#include <memory>
#include <string>

#include "storage/file_system.h"
#include "support/forwarding_file_system.h"

namespace intra::testing {

// Which counted operation fails. Disarmed, nothing fails.
class FaultBudget {
 public:
  // How a failing read or write fails: half of the bytes transferred (a
  // short transfer, no error), or refused with an error (EIO for reads,
  // ENOSPC for writes). Alternate: odd strikes short, even ones refused.
  enum class Transfer { Alternate, Short, Refused };
  static constexpr bool Once = false;
  static constexpr bool FromThenOn = true;

  // The fuzz targets' setting: 0 disarms; 1-31: the n-th operation fails
  // once; 32-63: every operation from the (n-31)-th on fails; transfers
  // alternate.
  void arm(int setting);
  // The n-th counted operation from now (n >= 1) fails, and with
  // `persistent` every one after it too.
  void arm_at(std::uint64_t n, bool persistent, Transfer transfer = Transfer::Alternate);
  void disarm() { arm(0); }
  // Called by every counted operation: whether it must fail. `what` names
  // the operation and its file for the report of the first strike.
  bool strike(const char* what = "", std::string_view file = {});
  // Whether a fault was injected since the last arm().
  bool fired() const { return fired_; }
  // A failure injected elsewhere (an observer refusing) counts as a fault.
  void note_injected() { fired_ = true; }
  // Whether the failing read or write of this strike transfers part of its bytes.
  bool short_transfer() const;
  // Operations counted since the last arm().
  std::uint64_t counted() const { return counted_; }
  // "write 24\05\ruch.dbf": the operation the first fault struck.
  const std::string& first_strike() const { return first_strike_; }

 private:
  std::uint64_t countdown_ = 0;  // operations until the first failure; 0 = disarmed
  bool persistent_ = false;
  bool failing_ = false;
  bool fired_ = false;
  Transfer transfer_ = Transfer::Alternate;
  std::uint64_t strikes_ = 0;
  std::uint64_t counted_ = 0;
  std::string first_strike_;
};

class FaultFileSystem final : public ForwardingFileSystem {
 public:
  FaultFileSystem(FileSystem& real, FaultBudget& budget) : ForwardingFileSystem(real), budget_(budget) {}

  bool replace(std::string_view from, std::string_view to) override;
  std::unique_ptr<File> open(std::string_view dos_path, OpenMode mode) override;
  int last_error() const override { return injected_ ? injected_ : real().last_error(); }

 private:
  FaultBudget& budget_;
  int injected_ = 0;
};

}  // namespace intra::testing
