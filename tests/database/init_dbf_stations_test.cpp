// The opening beside another workstation running as a process of its own:
// a zo that lacks KOMU is not upgraded while the other keeps firma open,
// and is at the first start after it has ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "database/init_dbf.h"
#include "month_database_fixture.h"
#include "storage/table.h"

namespace intra {
namespace {

struct InitDbfStationsTest : ::testing::Test, testing::MonthDatabaseFixture {};

// Another workstation: keeps firma open shared from the byte it writes on
// `ready` until it reads one on `go`. Never returns.
[[noreturn]] void running_station(const std::filesystem::path& dir, int ready, int go) {
  PosixFileSystem disk{DosPathMapper(dir, DriveMap{dir / "drives", {}})};
  TableError error;
  auto firma = Table::open(disk, "firma", OpenOptions{true, false}, error);
  const char mark = firma ? 'R' : 'X';
  if (write(ready, &mark, 1) != 1) _exit(2);
  char token = 0;
  if (read(go, &token, 1) != 1) _exit(3);
  if (firma) firma->close();
  _exit(firma ? 0 : 1);
}

TEST_F(InitDbfStationsTest, AMissingKomuWaitsUntilTheOtherStationHasEnded) {
  make_month_table(month_table(catalogue::kCustomers), {"KOMU"});
  int ready[2];
  int go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) running_station(tmp.path(), ready[1], go[0]);
  char mark = 0;
  ASSERT_EQ(read(ready[0], &mark, 1), 1);
  ASSERT_EQ(mark, 'R');

  EXPECT_TRUE(INIT_DBF());
  EXPECT_FALSE(has_field(catalogue::kCustomers, "KOMU"));
  EXPECT_TRUE(area(1).table().shared());
  DBCLOSEALL();

  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

  EXPECT_TRUE(INIT_DBF());
  EXPECT_TRUE(has_field(catalogue::kCustomers, "KOMU"));
  EXPECT_EQ(records("24\\05\\zo", {"ODB"}), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace intra
