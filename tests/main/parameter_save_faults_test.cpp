// The parameter save over a failing file layer: every file operation of
// the save failing in turn (once refused, once cut short, from then on) and
// a disk holding 0, 8, 16 ... more bytes. A save that does not complete is
// reported to the run's error handler ("Create error" or "Write error" on
// parametr.mem) and returns false, and parametr.mem is still the file the
// previous save wrote, byte for byte; a save that reports success wrote the
// new parameters whole. No scratch file stays behind either way.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime/public_variables.h"
#include "main/recording_error_handler.h"
#include "main/parameter_file.h"
#include "storage/memory_variable_file.h"
#include "storage/temp_directory.h"
#include "support/fault_walk.h"

namespace intra {
namespace {

using testing::DiskFullFileSystem;
using testing::DiskSpace;
using testing::FaultBudget;
using testing::FaultFileSystem;
using testing::FaultMode;
using testing::kFaultModes;

struct ParameterSaveFaults : ::testing::Test {
  testing::TempDirectory tmp;
  PosixFileSystem files{DosPathMapper(tmp.path(), DriveMap{tmp.path() / "drives", {}})};
  testing::RecordingHandler handler;
  PublicVariables earlier, now;
  std::string previous, wanted;  // the file before and after a whole save

  void SetUp() override {
    set_run_error_handler(&handler);
    earlier.set("J_DF_NAZWA", "HURTOWNIA");
    earlier.set("J_PTUA", "22");
    earlier.set("J_MAG", "1");
    now = earlier;
    now.set("J_PTUA", "23");
    now.set("J_PTUB", " 8");
    now.set("J_NOWY", std::string(300, 'x'));  // the new file is longer than the old
    set_file_system(&files);
    ASSERT_TRUE(save_parameters(earlier));
    previous = bytes("parametr.mem");
    ASSERT_TRUE(save_parameters(now));
    wanted = bytes("parametr.mem");
    ASSERT_GT(wanted.size(), previous.size());
  }
  void TearDown() override {
    set_file_system(nullptr);
    set_run_error_handler(nullptr);
  }

  std::string bytes(const std::string& name) const {
    std::ifstream in(tmp.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write_previous() const { std::ofstream(tmp.path() / "parametr.mem", std::ios::binary) << previous; }

  // One save over `fs` after the previous one; `injected` tells whether
  // the fault struck. Checks what must hold either way.
  void save_and_check(FileSystem& fs, const std::function<bool()>& injected, const std::string& run) {
    write_previous();
    handler.errors.clear();
    set_file_system(&fs);
    const bool saved = save_parameters(now);
    set_file_system(&files);
    const bool struck = injected();
    if (saved) {
      EXPECT_EQ(bytes("parametr.mem"), wanted) << run << ": reported saved";
    } else {
      EXPECT_EQ(bytes("parametr.mem"), previous) << run << ": the previous parameters were damaged";
      ASSERT_FALSE(handler.errors.empty()) << run << ": the failure was not reported";
    }
    if (struck) {
      EXPECT_FALSE(handler.errors.empty()) << run << ": the fault went unnoticed";
    }
    for (const RunError& e : handler.errors) {
      EXPECT_TRUE(e.description == "Create error" || e.description == "Write error") << run << ": " << e.summary();
      EXPECT_EQ(e.operation, "parametr.mem") << run << ": " << e.summary();
      EXPECT_TRUE(e.can_retry) << run;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "parametr.me$")) << run << ": scratch file left";
  }
};

TEST_F(ParameterSaveFaults, AFailedSaveIsReportedAndKeepsThePreviousFile) {
  FaultBudget budget;
  FaultFileSystem faulty(files, budget);
  for (const FaultMode& mode : kFaultModes) {
    const std::uint64_t runs = testing::walk_faults([&](std::uint64_t n) {
      const std::string run = "operation " + std::to_string(n) + " failing " + mode.name;
      budget.arm_at(n, mode.persistent, mode.transfer);
      bool fired = false;
      save_and_check(faulty, [&] {
        fired = budget.fired();
        budget.disarm();
        return fired;
      }, run);
      return fired && !HasFailure();
    });
    EXPECT_GE(runs, 5u) << mode.name;  // open, share mode, write, sync, replace at least
  }
}

TEST_F(ParameterSaveFaults, AFullDiskIsReportedAndKeepsThePreviousFile) {
  DiskSpace space;
  DiskFullFileSystem full(files, space);
  const std::uint64_t runs = testing::walk_disk_space(8, [&](std::uint64_t free) {
    space = DiskSpace{free};
    bool ran_out = false;
    save_and_check(full, [&] { return ran_out = space.ran_out(); }, std::to_string(free) + " bytes free");
    return ran_out && !HasFailure();
  });
  // The new contents need room of their own while the old file still stands.
  EXPECT_EQ(runs, (wanted.size() + 7) / 8);
}

TEST_F(ParameterSaveFaults, RetryAfterAFailedWriteSavesTheNewParameters) {
  FaultBudget budget;
  FaultFileSystem faulty(files, budget);
  handler.answer = ErrorAnswer::Retry;
  // The save again and again with the n-th operation failing, until the
  // one that fails is the write of the new contents.
  bool saved = false;
  for (std::uint64_t n = 1; n < 50; ++n) {
    write_previous();
    handler.errors.clear();
    budget.arm_at(n, FaultBudget::Once, FaultBudget::Transfer::Refused);
    set_file_system(&faulty);
    saved = save_parameters(now);
    set_file_system(&files);
    if (budget.first_strike().rfind("write", 0) == 0) break;
  }
  EXPECT_TRUE(saved);
  EXPECT_TRUE(budget.fired());
  ASSERT_EQ(handler.errors.size(), 1u);
  EXPECT_EQ(handler.errors[0].description, "Write error");
  EXPECT_EQ(bytes("parametr.mem"), wanted);
}

}  // namespace
}  // namespace intra
