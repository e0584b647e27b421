// dbtool info DIR: what the workstation's start would find
// about the current directory's mount and Samba share.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "dbtool/dbtool.h"
#include "dbtool_fixture.h"
#include "storage/fake_mount_table.h"

namespace intra {
namespace {

// The directory is resolved through canonical so it matches the directory and mount lines the tool
// prints.
struct DatabaseInfo : ::testing::Test, testing::DbtoolFixture {
  std::string directory = std::filesystem::canonical(tmp.path()).string();
  // INTRASTAT_SMB_CONF points at a file in the scratch directory that exists only if a test writes
  // it, so the machine's own Samba configuration never reaches the output; the destructor removes
  // the variable again.
  DatabaseInfo() { ::setenv("INTRASTAT_SMB_CONF", (tmp.path() / "no-smb.conf").c_str(), 1); }
  ~DatabaseInfo() override { ::unsetenv("INTRASTAT_SMB_CONF"); }

  std::string info() {
    std::ostringstream out, err;
    EXPECT_EQ(run_dbtool({"info", "."}, out, err), 0) << err.str();
    return out.str();
  }
};

// The fake mount table puts the directory on a CIFS mount with nobrl; writing an empty siecok.txt,
// in lower case, flips the report from refusal to acceptance and SIECOK.TXT to present.
TEST_F(DatabaseInfo, AMountThatLosesLocksAndWhetherSiecokAcceptsIt) {
  testing::FakeMountTable table(testing::mountinfo_with(directory, "cifs", "rw,vers=3.1.1,cache=strict,nobrl"));
  const std::string head = "directory: " + directory + "\nmount: cifs //serwer/hurt on " + directory +
                           " (rw,relatime,rw,vers=3.1.1,cache=strict,nobrl)\nnetwork: CIFS (other computers' opens are not seen)\n";
  EXPECT_EQ(info(), head +
                        "unsafe options: nobrl (the workstation refuses to start; SIECOK.TXT accepts them)\n"
                        "SIECOK.TXT: absent\n"
                        "samba: no configuration on this machine\n");
  write_file("siecok.txt", "");
  EXPECT_EQ(info(), head +
                        "unsafe options: nobrl (accepted by SIECOK.TXT)\n"
                        "SIECOK.TXT: present\n"
                        "samba: no configuration on this machine\n");
}

// The fake table lists only /mnt/elsewhere, and the expected mount is the root ext4 one; the
// written no-smb.conf makes the directory the path of share [hurt] and its pid directory, with no
// smbd running.
TEST_F(DatabaseInfo, ALocalDiskInASambaShare) {
  testing::FakeMountTable table(testing::mountinfo_with("/mnt/elsewhere", "nfs4", "rw"));
  write_file("no-smb.conf", "[global]\npid directory = " + directory + "\n[hurt]\npath = " + directory + "\n");
  EXPECT_EQ(info(), "directory: " + directory + "\nmount: ext4 /dev/vda1 on / (rw,relatime,rw)\n"
                    "network: no (locks and opens of this machine only)\nunsafe options: none\nSIECOK.TXT: absent\n"
                    "samba: in share [hurt] (" + directory + "), smbd not running\n");
}

}  // namespace
}  // namespace intra
