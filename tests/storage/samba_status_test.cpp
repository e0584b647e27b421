/*
 * Tests the Samba check that decides whether a file is open by a network client: parsing smb.conf
 * into shares and a pid directory, matching a directory to its share, and reading smbstatus JSON
 * into open file paths. SambaOpenCheck asks its platform in order: whether a configuration exists
 * and can be read, whether the file lies in a share, whether smbd runs, and only then what
 * smbstatus reports. The result is None, Open or Unknown. The last test shows Table::open
 * consulting the installed ForeignOpens only for exclusive opens.
 */
#include "storage/samba_status.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "storage/fake_samba_platform.h"
#include "storage/file_system.h"
#include "storage/table.h"
#include "storage/temp_directory.h"

namespace intra {
namespace {

namespace fs = std::filesystem;
using testing::FakeSambaPlatform;
using testing::smbstatus_json_with_open;

// Keys match in any letter case, CRLF endings are accepted, ";" starts a comment only at the line
// start, and a trailing backslash joins lines. Share names are lowercased. [global], [homes] and
// shares whose paths carry %S or %U are not counted, which leaves hurt, long and printers.
TEST(SambaConfig, SharesAndPidDirectoryAsSambaReadsThem) {
  const SambaConfig config = parse_samba_config(
      "# comment\n"
      "[global]\n"
      "   Pid Directory = /run/own\r\n"
      "   path = /not/a/share\n"
      "[Hurt]\n"
      "   comment = baza ; not a comment here\n"
      "   PATH = /srv/hurt\n"
      "; path = /srv/commented\n"
      "[homes]\n"
      "   path = /home/%S\n"
      "[per-user]\n"
      "   path = /srv/%U\n"
      "[long]\n"
      "   path = /srv/\\\n"
      "dalej\n"
      "[printers]\n"
      "   path = /var/tmp\n");
  EXPECT_EQ(config.pid_directory, "/run/own");
  ASSERT_EQ(config.shares.size(), 3u);
  EXPECT_EQ(config.shares[0].name, "hurt");
  EXPECT_EQ(config.shares[0].path, "/srv/hurt");
  // The continuation joins "/srv/" and "dalej" into one value.
  EXPECT_EQ(config.shares[1].path, "/srv/dalej");
  EXPECT_EQ(config.shares[2].path, "/var/tmp");
  EXPECT_TRUE(parse_samba_config("").shares.empty());
}

TEST(SambaConfig, TheShareHoldingADirectory) {
  SambaConfig config;
  config.shares = {{"a", "/srv/hurt"}, {"b", "/srv/hurt/24"}};
  EXPECT_EQ(share_holding(config, "/srv/hurt/24/05")->name, "a");  // the first share that holds it
  EXPECT_EQ(share_holding(config, "/srv/hurt")->name, "a");
  // "/srv/hurtownia" begins with the text "/srv/hurt" but is not inside it, so matching goes by
  // whole path components.
  EXPECT_FALSE(share_holding(config, "/srv/hurtownia"));
  EXPECT_FALSE(share_holding(config, "/srv"));
}

TEST(SmbstatusJson, OpenFilesByPathOrNoneForAnythingElse) {
  // The helper builds JSON recording one open of FIRMA.DBF under /srv/hurt, and the parser joins
  // the two into one path.
  const auto files = parse_smbstatus_open_files(smbstatus_json_with_open("/srv/hurt", "FIRMA.DBF"));
  ASSERT_TRUE(files);
  EXPECT_EQ(*files, std::vector<fs::path>{"/srv/hurt/FIRMA.DBF"});
  EXPECT_EQ(parse_smbstatus_open_files(R"({"open_files": {}})")->size(), 0u);
  // Keys alone are enough.
  EXPECT_EQ(*parse_smbstatus_open_files(R"({"open_files": {"/srv/x/as.dbf": {}}})"), std::vector<fs::path>{"/srv/x/as.dbf"});
  // Empty text, a plain error message, open_files as an array, no open_files key, a top-level
  // array and truncated JSON all give no answer rather than an empty list. That keeps "nothing
  // open" apart from "cannot tell".
  for (const char* bad : {"", "Failed to initialise locking", "{\"open_files\": []}", "{\"sessions\": {}}", "[1,2]", "{\"open_files\": {"})
    EXPECT_FALSE(parse_smbstatus_open_files(bad)) << bad;
}

struct SambaCheck : ::testing::Test {
  testing::TempDirectory dir;
  // The canonical form is used so the share path in the configuration equals the resolved paths of
  // the files checked.
  fs::path share = fs::canonical(dir.path());
  FakeSambaPlatform platform;
  SambaOpenCheck check{platform};
  fs::path firma = share / "firma.dbf";

  SambaCheck() { platform.config = "[global]\n[hurt]\npath = " + share.string() + "\n"; }
};

TEST_F(SambaCheck, AClientsOpenOfTheFileWhateverTheLetterCase) {
  platform.json = smbstatus_json_with_open(share.string(), "FIRMA.DBF");
  // The client's FIRMA.DBF matches firma.dbf, so the comparison ignores letter case.
  EXPECT_EQ(check.use_of(firma), ForeignUse::Open);
  EXPECT_EQ(check.use_of(share / "as.dbf"), ForeignUse::None);
  // The directory must exist for the ".." path below to resolve back into the share.
  fs::create_directories(share / "24");
  EXPECT_EQ(check.use_of(share / "24" / "firma.dbf"), ForeignUse::None);
  EXPECT_EQ(check.use_of(share / "24" / ".." / "firma.dbf"), ForeignUse::Open);
}

TEST_F(SambaCheck, AServerThatCannotBeAskedCountsAsOpen) {
  platform.json = std::nullopt;
  // When smbstatus gives no output, when its output is not JSON, and when the configuration cannot
  // be read, the answer is Unknown, which the table layer treats like Open.
  EXPECT_EQ(check.use_of(firma), ForeignUse::Unknown);
  platform.json = "smbstatus only works as root!";
  EXPECT_EQ(check.use_of(firma), ForeignUse::Unknown);
  platform.config = std::nullopt;  // there, but not readable for this user
  EXPECT_EQ(check.use_of(firma), ForeignUse::Unknown);
}

TEST_F(SambaCheck, NothingToAskWithoutSambaOutsideItsSharesOrWithItsServerStopped) {
  // Each case ends before smbstatus would run: no configuration, a file outside every share, or
  // smbd stopped. The zero run count proves it.
  platform.json = std::nullopt;  // asking would fail: none of these asks
  platform.exists = false;
  EXPECT_EQ(check.use_of(firma), ForeignUse::None);
  platform.exists = true;
  platform.config = "[global]\n[other]\npath = /srv/other\n";
  EXPECT_EQ(check.use_of(firma), ForeignUse::None);
  platform.config = "[global]\n[hurt]\npath = " + share.string() + "\n";
  platform.running = false;
  EXPECT_EQ(check.use_of(firma), ForeignUse::None);
  EXPECT_EQ(platform.smbstatus_runs, 0);
}

TEST_F(SambaCheck, WhatIsFoundAboutADirectoryForPeople) {
  platform.json = smbstatus_json_with_open(share.string(), "firma.dbf");
  EXPECT_EQ(describe_samba(check.find(share)), "samba: in share [hurt] (" + share.string() +
                                                   "), smbd running, 1 file(s) of this directory open by clients\n"
                                                   "  open: firma.dbf");
  platform.json = std::nullopt;
  EXPECT_EQ(describe_samba(check.find(share)),
            "samba: in share [hurt] (" + share.string() + "), smbd running, smbstatus cannot be asked: exclusive opens refused");
  platform.running = false;
  EXPECT_EQ(describe_samba(check.find(share)), "samba: in share [hurt] (" + share.string() + "), smbd not running");
  platform.exists = false;
  EXPECT_EQ(describe_samba(check.find(share)), "samba: no configuration on this machine");
}

TEST(SambaPlatformReal, TheConfigurationNamedByTheEnvironment) {
  testing::TempDirectory dir;
  const fs::path conf = dir.path() / "smb.conf";
  ::setenv("INTRASTAT_SMB_CONF", conf.c_str(), 1);
  PosixSambaPlatform platform;
  ::unsetenv("INTRASTAT_SMB_CONF");
  EXPECT_EQ(platform.config_path(), conf);
  EXPECT_FALSE(platform.config_exists());
  SambaConfig config;
  config.pid_directory = dir.path();
  EXPECT_FALSE(platform.server_running(config));  // no pid file
  // The pid file holds this test's own pid, a live process, so server_running sees smbd as
  // running.
  std::ofstream(dir.path() / "smbd.pid") << ::getpid() << '\n';
  EXPECT_TRUE(platform.server_running(config));
  EXPECT_EQ(PosixSambaPlatform().config_path(), "/etc/samba/smb.conf");
}

}  // namespace
}  // namespace intra

namespace intra {
namespace {

// A file server that reports one answer for every file, and what it was asked.
struct ScriptedOpens final : ForeignOpens {
  ForeignUse answer = ForeignUse::None;
  std::vector<std::filesystem::path> asked;
  ForeignUse use_of(const std::filesystem::path& file) override {
    asked.push_back(file);
    return answer;
  }
};

// Open and Unknown both refuse an exclusive open as a sharing conflict, while a shared open
// succeeds without asking.
TEST(ForeignOpensOfTables, OnlyExclusiveOpensAskAndAnyAnswerButNoneIsASharingConflict) {
  testing::TempDirectory dir;
  PosixFileSystem disk{DosPathMapper(dir.path(), DriveMap{dir.path() / "drives", {}})};
  TableError error;
  ASSERT_TRUE(Table::create(disk, "firma", {{"ST", 'C', 30, 0}}, error));  // creation does not ask
  ScriptedOpens opens;
  set_foreign_opens(&opens);
  for (ForeignUse answer : {ForeignUse::Open, ForeignUse::Unknown}) {
    opens.answer = answer;
    EXPECT_FALSE(Table::open(disk, "firma", OpenOptions{false, false}, error));
    EXPECT_TRUE(error.sharing_conflict()) << error.message();
    // Beside the client a shared open is what every station does.
    EXPECT_TRUE(Table::open(disk, "firma", OpenOptions{true, false}, error)) << error.message();
  }
  opens.answer = ForeignUse::None;
  EXPECT_TRUE(Table::open(disk, "firma", OpenOptions{false, false}, error)) << error.message();
  // The hook is cleared before `opens` goes out of scope.
  set_foreign_opens(nullptr);
  // The three asks are the two refused exclusive opens and the final successful one. Creation and
  // shared opens add none.
  ASSERT_EQ(opens.asked.size(), 3u);
  // The file is asked about by its resolved host path with the .dbf extension.
  EXPECT_EQ(opens.asked[0], dir.path() / "firma.dbf");
}

}  // namespace
}  // namespace intra
