#pragma once
// Walking an operation through the faults the file layer can inject: the
// operation runs again and again, each time over fresh files, with the
// 1st, 2nd, 3rd ... counted file operation failing, until a run in which
// it completes before the fault comes; or with the disk holding 0, s, 2s
// ... more bytes until it no longer fills up. The caller prepares the
// files, runs the operation and checks what must hold after the failure.
//
//   for (const FaultMode& mode : kFaultModes)
//     walk_faults(budget, mode, [&](std::uint64_t n) {
//       prepare();
//       budget.arm_at(n, mode.persistent, mode.transfer);
//       operation();
//       budget.disarm();
//       check();
//       return budget.fired();
//     });
#include <cstdint>

#include "support/disk_full_file_system.h"
#include "support/fault_file_system.h"

namespace intra::testing {

struct FaultMode {
  const char* name;
  bool persistent;
  FaultBudget::Transfer transfer;
};

// A failure once (refused, or half the bytes transferred), and a failure
// that stays: the file layer breaks for good.
inline constexpr FaultMode kFaultModes[] = {
    {"once refused", FaultBudget::Once, FaultBudget::Transfer::Refused},
    {"once short", FaultBudget::Once, FaultBudget::Transfer::Short},
    {"from then on", FaultBudget::FromThenOn, FaultBudget::Transfer::Alternate},
};

// Runs `run(n)` for n = 1, 2, ... until it returns false (no fault struck:
// the operation needs fewer counted operations), or `limit` runs. Returns
// the number of runs in which a fault struck.
template <class Run>
std::uint64_t walk_faults(Run&& run, std::uint64_t limit = 100000) {
  std::uint64_t n = 1;
  while (n <= limit && run(n)) ++n;
  return n - 1;
}

// Runs `run(free)` for free = 0, step, 2 step, ... until it returns false
// (the disk did not fill up), or `limit` runs. Returns the number of runs
// in which the disk was full.
template <class Run>
std::uint64_t walk_disk_space(std::uint64_t step, Run&& run, std::uint64_t limit = 100000) {
  std::uint64_t runs = 0;
  for (std::uint64_t free = 0; runs < limit && run(free); free += step) ++runs;
  return runs;
}

}  // namespace intra::testing
