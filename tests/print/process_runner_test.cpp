/*
 * Tests of PosixProcessRunner. Each run takes a program, its arguments and a working directory.
 * The result is true when the program was started, and then it carries the exit status. When the
 * program could not be started, the result is false and carries the OS error number.
 */
#include "print/process_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "storage/temp_directory.h"

namespace intra {
namespace {

TEST(PosixProcessRunner, PassesEachArgumentAsItIsWithoutAShell) {
  testing::TempDirectory tmp;
  PosixProcessRunner runner;
  // The arguments hold a semicolon and a command substitution. touch must create files with
  // exactly these names in tmp, and no "hacked" or "x" file may appear, because a shell parsing
  // the text would make those files.
  ASSERT_TRUE(runner.run({"touch", {"a@b;touch hacked", "$(touch x)"}, tmp.path()}));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "a@b;touch hacked"));
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / "$(touch x)"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "hacked"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "x"));
}

TEST(PosixProcessRunner, AProgramThatIsNotThereIsReportedWithTheReason) {
  PosixProcessRunner runner;
  const ProcessResult missing = runner.run({"no-such-mailer-here", {}, {}});
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.os_error, ENOENT);
  // A program that runs and ends with 127 itself was started.
  const ProcessResult ran = runner.run({"sh", {"-c", "exit 127"}, {}});
  EXPECT_TRUE(ran);
  EXPECT_EQ(ran.exit_status, 127);
  EXPECT_EQ(runner.run({"sh", {"-c", "exit 3"}, {}}).exit_status, 3);
  testing::TempDirectory tmp;
  const std::filesystem::path not_executable = tmp.path() / "blat";
  // The script is written without an execute bit. Since the file exists, starting it fails with
  // EACCES rather than ENOENT.
  std::ofstream(not_executable) << "#!/bin/sh\n";
  const ProcessResult refused = runner.run({not_executable.string(), {}, {}});
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.os_error, EACCES);
}

}  // namespace
}  // namespace intra
