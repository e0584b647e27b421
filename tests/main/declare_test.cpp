// `intrastat declare`: the declaration without the screen gives the screen
// run's file byte for byte on the same database; and, as a process of its
// own without a terminal, its exit codes.
#include "main/declare.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "main/main_routine.h"
#include "storage/table.h"
#include "program_fixture.h"

namespace intra {
namespace {

using std::chrono::milliseconds;

// The current directory for the time of a scope.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

struct DeclareTest : ::testing::Test, testing::ProgramFixture {
  // The screen run: dispatches to partners within the Union, the rest as
  // the form proposes; Esc leaves the viewer.
  void screen_run() {
    enter(6);
    type("W");
    enter(10);
    type("UE");
    enter(4);
    typed += milliseconds(600);
    press({key::kEsc});
    ASSERT_EQ(run_program(std::nullopt), 0);
  }
};

TEST_F(DeclareTest, TheFileIsTheScreenRunsByteForByte) {
  screen_run();
  const std::string screen = bytes("intr_W12.xml");
  ASSERT_NE(screen.find("<Towar "), std::string::npos);
  std::filesystem::remove(files.resolve("intr_W12.xml"));

  {
    InDirectory here(tmp.path());
    // The header stored by the screen run (direction UE) is proposed again.
    EXPECT_EQ(run_declare({"--type", "W"}), kExitDone);
  }
  EXPECT_EQ(bytes("intr_W12.xml"), screen);
  EXPECT_EQ(station_map().find_first_not_of('0'), std::string::npos) << station_map();

  {
    InDirectory here(tmp.path());
    EXPECT_EQ(run_declare({"--type", "W", "--direction", "UE", "--out", "kopia.xml"}), kExitDone);
  }
  EXPECT_EQ(bytes("kopia.xml"), screen);
}

TEST_F(DeclareTest, ARebuildThatIsDueIsSaidAndNotMade) {
  // A station that ended without freeing its position: a rebuild is due.
  {
    TableError error;
    auto firma = Table::open(files, "firma", OpenOptions{false, false}, error);
    ASSERT_TRUE(firma) << error.message();
    ASSERT_TRUE(firma->go_to(1));
    ASSERT_TRUE(firma->put(firma->field_index("ST"), Value("0?" + std::string(28, '0'))));
    ASSERT_TRUE(firma->close());
  }
  files.remove("26\\12\\dow2.ntx");  // an index lost with it stays lost
  {
    InDirectory here(tmp.path());
    EXPECT_EQ(run_declare({"--type", "W"}), kExitFailed);
  }
  EXPECT_FALSE(files.exists("26\\12\\dow2.ntx"));
  EXPECT_FALSE(files.exists("intr_W12.xml"));
  EXPECT_EQ(station_map().substr(0, 1), "0") << station_map();
}

// The binary, run as a scheduled job runs it: no terminal, TERM unset.
struct Process {
  int exit_code = -1;
  std::string out;
};
Process run_binary(const std::filesystem::path& dir, const std::string& arguments) {
  const std::string command = "cd '" + dir.string() + "' && env -u TERM '" INTRASTAT_PATH "' " + arguments +
                              " </dev/null 2>&1";
  Process result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.out += buffer;
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST_F(DeclareTest, AsAProcessWithoutATerminal) {
  const Process done = run_binary(tmp.path(), "declare --type P --month 12.26");
  EXPECT_EQ(done.exit_code, 0) << done.out;
  EXPECT_EQ(done.out.rfind("intr_P12.xml: ", 0), 0u) << done.out;
  EXPECT_NE(done.out.find(" pozycji, wartosc "), std::string::npos) << done.out;
  EXPECT_FALSE(bytes("intr_P12.xml").empty());

  for (const char* wrong : {"declare", "declare --type X", "declare --type W --month 13.26", "declare --type W --bad 1"}) {
    EXPECT_EQ(run_binary(tmp.path(), wrong).exit_code, kExitCannotRun) << wrong;
  }
  const std::filesystem::path empty = tmp.path() / "pusty";
  std::filesystem::create_directories(empty);
  const Process elsewhere = run_binary(empty, "declare --type W");
  EXPECT_EQ(elsewhere.exit_code, kExitCannotRun);
  EXPECT_NE(elsewhere.out.find("not a database directory"), std::string::npos) << elsewhere.out;

  const Process no_merge = run_binary(tmp.path(), "declare --type W --month 12.26 --merge brak");
  EXPECT_EQ(no_merge.exit_code, kExitFailed);
  EXPECT_NE(no_merge.out.find("Brak brak\\intra\\euro_01.dbf"), std::string::npos) << no_merge.out;
}

}  // namespace
}  // namespace intra
