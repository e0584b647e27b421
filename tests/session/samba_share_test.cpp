// The database directory shared by a real Samba server of this machine,
// as the main program's Windows stations use it: a client of the share
// opens and locks the files while this program works on the directory
// beneath the share.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/net_use.h"
#include "database/record_locks.h"
#include "private_smbd.h"
#include "session/network_session.h"
#include "session_fixture.h"
#include "storage/foreign_opens.h"
#include "storage/lock_layout.h"
#include "storage/samba_status.h"

namespace intra {
namespace {

namespace fs = std::filesystem;
using testing::PrivateSmbd;
using testing::SessionFixture;
using testing::SmbClient;

std::string padded(const std::string& map) {
  std::string m = map;
  m.resize(30, ' ');
  return m;
}

// The check the workstation installs, asking the private server.
struct SambaCheckInstalled {
  PosixSambaPlatform platform;
  SambaOpenCheck check{platform};
  SambaCheckInstalled() { set_foreign_opens(&check); }
  ~SambaCheckInstalled() { set_foreign_opens(nullptr); }
};

#define START_SERVER_AND_CLIENT(smbd, client)                                  \
  if (smbd.missing_prerequisite()) GTEST_SKIP() << smbd.unavailable();         \
  ASSERT_TRUE(smbd.unavailable().empty()) << smbd.unavailable();               \
  SmbClient client(smbd);                                                       \
  if (client.missing_prerequisite()) GTEST_SKIP() << client.unavailable();     \
  ASSERT_TRUE(client.unavailable().empty()) << client.unavailable() << smbd.log_tail()

TEST(SambaShare, AClientHoldingFirmaOpenMakesTheStartOnTheServerNotAlone) {
  SessionFixture f;
  f.make_company(padded("1"));  // the mark of the main program's station
  PrivateSmbd smbd(f.tmp.path());
  START_SERVER_AND_CLIENT(smbd, client);
  ASSERT_EQ(client.send("open FIRMA.DBF"), "opened");
  {
    SambaCheckInstalled samba;
    // No lock of the client's can be seen here, only Samba knows of its open.
    EXPECT_EQ(IN_NET(Value(1)), 2);
    EXPECT_FALSE(publics().logical("INDEKSOWAC"));
    EXPECT_FALSE(f.disk.exists("bledy.txt"));
    DBCLOSEALL();
  }
  EXPECT_EQ(f.company("ST"), padded("1?"));

  // The client gone, the same start is alone again and takes the mark for
  // an abnormal end.
  ASSERT_EQ(client.send("close"), "closed");
  f.make_company(padded("1"));
  SambaCheckInstalled samba;
  EXPECT_EQ(IN_NET(Value(1)), 1);
  EXPECT_TRUE(publics().logical("INDEKSOWAC"));
  DBCLOSEALL();
}

TEST(SambaShare, AUserWhoMayNotAskSambaIsNeverAlone) {
  SessionFixture f;
  f.make_company(padded("0"));
  PrivateSmbd smbd(f.tmp.path());
  if (smbd.missing_prerequisite()) GTEST_SKIP() << smbd.unavailable();
  ASSERT_TRUE(smbd.unavailable().empty()) << smbd.unavailable();
  const fs::path firma = f.tmp.path() / "firma.dbf";
  {
    PosixSambaPlatform platform;
    EXPECT_EQ(SambaOpenCheck(platform).use_of(firma), ForeignUse::None);  // root may ask: nobody has it open
  }
  // smbstatus answers root only: asked as another user, Samba cannot say,
  // and an exclusive open counts the file as open.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
    PosixSambaPlatform platform;
    ::_exit(SambaOpenCheck(platform).use_of(firma) == ForeignUse::Unknown ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not Unknown, 2: cannot become user 65534";
}

TEST(SambaShare, RecordLocksOfAClientAndOfTheProgramExcludeEachOther) {
  SessionFixture f;
  f.make_company(padded("0"));
  PrivateSmbd smbd(f.tmp.path());
  START_SERVER_AND_CLIENT(smbd, client);
  const std::string record_1 = std::to_string(LockLayout::standard().record(1)) + " 1";
  ASSERT_EQ(record_1, "1000000001 1");
  ASSERT_EQ(client.send("open firma.dbf"), "opened");
  DBSELECTAREA(1);
  ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
  DBGOTO(1);

  // The client's lock of record 1: the program's record lock waits the
  // seconds it is given, and gets the record once the client lets go.
  ASSERT_EQ(client.send("lock " + record_1), "granted");
  EXPECT_FALSE(REC_LOCK(2));
  EXPECT_GE(f.seconds(), 2.0);
  f.clock.at(f.clock.elapsed() + SessionFixture::after(1.5), [&] { EXPECT_EQ(client.send("unlock " + record_1), "unlocked"); });
  const double before = f.seconds();
  EXPECT_TRUE(REC_LOCK(5));
  EXPECT_GE(f.seconds() - before, 1.5);

  // The reverse: the program's lock refuses the client until it is released.
  EXPECT_EQ(client.send("lock " + record_1), "conflict");
  DBUNLOCK();
  EXPECT_EQ(client.send("lock " + record_1), "granted");
  EXPECT_EQ(client.send("unlock " + record_1), "unlocked");
  DBCLOSEALL();
}

TEST(SambaShare, AClientsShareModeLockKeepsAnExclusiveOpenOut) {
  // A copy of this program on a Linux station with a CIFS mount marks its
  // open by a lock at 2^33; through the share it reaches the server's file.
  SessionFixture f;
  f.make_company(padded("0"));
  PrivateSmbd smbd(f.tmp.path());
  START_SERVER_AND_CLIENT(smbd, client);
  ASSERT_EQ(client.send("open firma.dbf"), "opened");
  ASSERT_EQ(client.send("lock " + std::to_string(kShareModeOffset) + " 1"), "granted");
  TableError error;
  EXPECT_FALSE(Table::open(f.disk, "firma", OpenOptions{false, false}, error));
  EXPECT_TRUE(error.sharing_conflict()) << error.message();
  ASSERT_EQ(client.send("unlock " + std::to_string(kShareModeOffset) + " 1"), "unlocked");
  EXPECT_TRUE(Table::open(f.disk, "firma", OpenOptions{false, false}, error)) << error.message();
}

}  // namespace
}  // namespace intra
