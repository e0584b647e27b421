/*
 * Tests of leaving a network session (OUT_NET), of appending lines to a text file (DOKLEJ_TXT) and
 * of the rights check (PRAWA), each on a fresh SessionFixture. The OUT_NET tests first start a
 * session with IN_NET, mostly while another station holds firma open. They then check that only
 * this station's position in the ST map returns to its earlier mark, that a record lock held
 * elsewhere leaves the mark in place, and that parametr.txt gets the chosen public variables and
 * keeps its old content on a full disk.
 */
#include <gtest/gtest.h>

#include "database/doklej_txt.h"
#include "session/network_session.h"
#include "session/prawa.h"
#include "session_fixture.h"
#include "storage/memory_variable_file.h"
#include "support/disk_full_file_system.h"

namespace intra {
namespace {

using testing::SessionFixture;

// Pads a station map with spaces to the 30 characters that f.company("ST") is compared with, so
// "1?" can be written short.
std::string padded(const std::string& map) {
  std::string m = map;
  m.resize(30, ' ');
  return m;
}

TEST(OutNet, FreesOnlyItsOwnPositionAndWritesTheParameterCopy) {
  SessionFixture f;
  f.make_company("1?0");
  f.write_bytes("parametr.txt", "stale");
  // With firma held open elsewhere IN_NET does not start alone; in "1?0" positions 1 and 2 carry
  // marks, so it takes position 3, the '0'.
  auto holder = f.other_station("firma", true);
  const int station = IN_NET(Value(1));
  ASSERT_EQ(station, 3);
  publics().set("STACJA", station);
  publics().set("J_PP", 3);
  publics().set("J_NAZWA", " SYSTEM INTRASTAT ");
  publics().set("M_NR", "x");
  // Work area 7 is selected before OUT_NET; the check after it shows the call leaves the selection
  // as it found it.
  DBSELECTAREA(7);
  EXPECT_TRUE(OUT_NET());
  EXPECT_EQ(SELECT(), 7);
  DBCLOSEALL();
  holder.reset();
  // Position 3 is back to '0' while the '1' and '?' of the other stations stay as they were.
  EXPECT_EQ(f.company("ST"), padded("1?0"));

  PublicVariables stored;
  // Reads parametr.txt back into a separate set of variables: J_PP and J_NAZWA were written, M_NR
  // was left out.
  ASSERT_TRUE(MVRESTORE("parametr.txt", true, false, "*", true, nullptr, stored, f.files));
  EXPECT_EQ(stored.number("J_PP"), 3);
  EXPECT_EQ(stored.text("J_NAZWA"), " SYSTEM INTRASTAT ");
  EXPECT_FALSE(stored.exists("M_NR"));
}

TEST(OutNet, LockedRecordKeepsTheMark) {
  SessionFixture f;
  f.make_company("1");
  auto holder = f.other_station("firma", true);
  ASSERT_EQ(IN_NET(Value(1)), 2);
  publics().set("STACJA", 2);
  // The other station locks record 1, the record the map is read from; OUT_NET still returns true
  // and writes parametr.txt, but the '?' of station 2 stays.
  ASSERT_TRUE(holder->lock_record(1));
  EXPECT_TRUE(OUT_NET());
  holder->unlock_all();
  DBCLOSEALL();
  holder.reset();
  EXPECT_EQ(f.company("ST"), padded("1?"));
  EXPECT_TRUE(f.disk.exists("parametr.txt"));
}

// With no company table there is no map to free, yet the copy is written and no error is reported.
TEST(OutNet, WithoutCompanyTableOnlyWritesTheCopy) {
  SessionFixture f;
  publics().set("J_PP", 1);
  EXPECT_TRUE(OUT_NET());
  EXPECT_TRUE(f.disk.exists("parametr.txt"));
  EXPECT_TRUE(f.handler.errors.empty());
}

// The parameter copy is never erased before its replacement is written: on
// a full disk the previous copy stays as it was, and the error says so.
TEST(OutNet, AFullDiskKeepsThePreviousParameterCopy) {
  SessionFixture f;
  publics().set("J_PP", 1);
  ASSERT_TRUE(OUT_NET());
  const std::string previous = f.bytes("parametr.txt");
  ASSERT_FALSE(previous.empty());
  publics().set("J_PP", 2);
  testing::DiskSpace space{0};
  // A disk with zero bytes left; space.ran_out() afterwards proves OUT_NET really tried to write
  // the new copy.
  testing::DiskFullFileSystem full(f.disk, space);
  set_file_system(&full);
  OUT_NET();
  set_file_system(&f.files);
  EXPECT_TRUE(space.ran_out());
  EXPECT_EQ(f.bytes("parametr.txt"), previous);
  ASSERT_FALSE(f.handler.errors.empty());
  EXPECT_NE(f.handler.errors.front().summary().find("brak miejsca na dysku"), std::string::npos)
      << f.handler.errors.front().summary();
}

TEST(DoklejTxt, CreatesThenAppendsLines) {
  SessionFixture f;
  EXPECT_TRUE(DOKLEJ_TXT("bledy.txt", "pierwsza"));
  EXPECT_TRUE(DOKLEJ_TXT("BLEDY.TXT", "druga"));
  EXPECT_EQ(f.bytes("bledy.txt"), "pierwsza\r\ndruga\r\n");
  EXPECT_FALSE(DOKLEJ_TXT("brak\\katalogu\\x.txt", "nic"));
}

// Each position of M_PRAWA stands for one right; only an 'N' refuses it, while blanks and
// positions past the text's end, such as 21 for "TNT", allow it.
TEST(Prawa, OnlyAnNRefuses) {
  SessionFixture f;
  publics().set("M_PRAWA", std::string(20, ' '));
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(PRAWA(n)) << n;
  publics().set("M_PRAWA", "TNT");
  EXPECT_TRUE(PRAWA(1));
  EXPECT_FALSE(PRAWA(2));
  EXPECT_TRUE(PRAWA(3));
  EXPECT_TRUE(PRAWA(21));
}

}  // namespace
}  // namespace intra
