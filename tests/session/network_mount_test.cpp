// The start through a network mount and beside clients of a Samba server
// of this machine, with the mount table and the file server faked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "runtime/run_error.h"
#include "session/network_mount.h"
#include "session/network_session.h"
#include "session_fixture.h"
#include "storage/fake_mount_table.h"
#include "storage/foreign_opens.h"

namespace intra {
namespace {

using testing::FakeMountTable;
using testing::mountinfo_with;
using testing::SessionFixture;

const std::string kLoneMap = "?" + std::string(29, '0');

std::string padded(const std::string& map) {
  std::string m = map;
  m.resize(30, ' ');
  return m;
}

struct NetworkStart : ::testing::Test {
  SessionFixture f;
  std::string directory = std::filesystem::canonical(f.tmp.path()).string();

  std::string mounted(const std::string& type, const std::string& options) {
    return mountinfo_with(directory, type, options);
  }
  // The key pressed a moment after the start began, as a person answers.
  void answer(int key) { f.terminal.type_after(std::chrono::milliseconds(300), {key}); }
};

struct RefusedMount {
  const char* type;
  const char* options;
  const char* message;
};

TEST_F(NetworkStart, AMountThatLosesLocksOrWritesEndsTheProgramBeforeAnythingIsWritten) {
  const RefusedMount cases[] = {
      {"cifs", "rw,vers=3.1.1,cache=strict,nobrl", "Blokady tylko lokalne (nobrl)"},
      {"cifs", "rw,cache=loose", "Bufor sieci gubi zapisy (cache=loose)"},
      {"nfs", "rw,vers=3,nolock,local_lock=all", "Blokady tylko lokalne (nolock)"},
      {"nfs4", "rw,local_lock=posix", "Blokady tylko lokalne (local_lock=posix)"},
  };
  f.make_company(padded("?0?"));
  for (const RefusedMount& c : cases) {
    FakeMountTable table(mounted(c.type, c.options));
    f.watch_messages();
    try {
      IN_NET(Value(1));
      ADD_FAILURE() << c.options << ": the start went on";
    } catch (const QuitProgram& quit) {
      EXPECT_EQ(quit.exit_code, kUnsafeMountExitCode);
    }
    EXPECT_TRUE(f.was_shown(c.message)) << c.message;
    EXPECT_EQ(SELECT("firma"), 0);
    EXPECT_EQ(f.company("ST"), padded("?0?"));
    EXPECT_FALSE(f.disk.exists("bledy.txt"));
  }
}

TEST_F(NetworkStart, SiecokAcceptsTheMountAsItIs) {
  FakeMountTable table(mounted("cifs", "rw,nobrl"));
  f.make_company(padded("00000"));
  f.write_bytes("SIECOK.TXT", "");
  EXPECT_EQ(IN_NET(Value(1)), 1);
  DBCLOSEALL();
  EXPECT_EQ(f.company("ST"), kLoneMap);
}

TEST_F(NetworkStart, MarksOfOtherStationsAreNotTakenForAbnormalEndsWithoutAsking) {
  FakeMountTable table(mounted("cifs", "rw,vers=3.1.1,cache=strict"));
  f.make_company(padded("?0?00"));
  answer('n');
  std::string stations_row;
  f.clock.at(std::chrono::milliseconds(200), [&] { stations_row = f.con.screen().row_text(14); });
  // N: they may be running on Windows computers; this start goes on beside them.
  EXPECT_EQ(IN_NET(Value(1)), 2);
  EXPECT_EQ(stations_row.substr(30, 35), "Stacje ?? oznaczone jako pracujace.") << stations_row;
  EXPECT_TRUE(f.was_shown("Czy na pewno nikt nie pracuje ?"));
  EXPECT_EQ(f.con.screen().row_text(14).find("Stacje"), std::string::npos);
  EXPECT_FALSE(publics().logical("INDEKSOWAC"));
  EXPECT_FALSE(f.disk.exists("bledy.txt"));
  DBCLOSEALL();
  EXPECT_EQ(f.company("ST"), padded("???00"));

  // T: the marks are left over; the lone start reports, logs and rebuilds.
  f.make_company(padded("?0?00"));
  answer('t');
  EXPECT_EQ(IN_NET(Value(1)), 1);
  EXPECT_TRUE(publics().logical("INDEKSOWAC"));
  EXPECT_NE(f.bytes("bledy.txt").find("??"), std::string::npos);
  DBCLOSEALL();
  EXPECT_EQ(f.company("ST"), kLoneMap);
}

TEST_F(NetworkStart, NoQuestionWithoutMarksNorOnALocalDisk) {
  {
    FakeMountTable table(mounted("nfs4", "rw,vers=4.2,local_lock=none"));
    f.make_company(padded("00000"));
    EXPECT_EQ(IN_NET(Value(1)), 1);
    DBCLOSEALL();
  }
  // A local disk: the exclusive open sees every station that can reach the files.
  FakeMountTable table(mounted("ext4", "rw"));
  f.make_company(padded("?0?00"));
  EXPECT_EQ(IN_NET(Value(1)), 1);
  EXPECT_TRUE(publics().logical("INDEKSOWAC"));
  EXPECT_FALSE(f.was_shown("Czy na pewno"));
  DBCLOSEALL();
}

// A file server that has firma.dbf open for a client.
struct ClientHoldsFirma final : ForeignOpens {
  ForeignUse answer = ForeignUse::Open;
  ForeignUse use_of(const std::filesystem::path& file) override {
    return file.filename() == "firma.dbf" ? answer : ForeignUse::None;
  }
};

TEST_F(NetworkStart, AClientOfTheFileServerMakesTheStartNotAlone) {
  ClientHoldsFirma server;
  for (ForeignUse answer : {ForeignUse::Open, ForeignUse::Unknown}) {
    server.answer = answer;
    f.make_company(padded("1"));  // the main program's mark, as a Windows station leaves it
    set_foreign_opens(&server);
    EXPECT_EQ(IN_NET(Value(1)), 2);
    set_foreign_opens(nullptr);
    EXPECT_FALSE(publics().logical("INDEKSOWAC"));
    EXPECT_FALSE(f.disk.exists("bledy.txt"));
    DBCLOSEALL();
    EXPECT_EQ(f.company("ST"), padded("1?"));
  }
}

}  // namespace
}  // namespace intra
