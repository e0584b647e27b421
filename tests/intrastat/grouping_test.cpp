/*
 * Checks group_items, which folds the work table's item rows into declaration positions.
 * Dispatches, the default, merge rows that share product code and partner country. Arrivals (M_TYP
 * "P") merge rows that share code and origin country. Mass, supplementary quantity and value are
 * added up, and the first row's name is kept. In the expected columns, positions come ordered by
 * code, then country. The publics M_WARTOSC and L_II carry the total value and the counted
 * positions. The last tests check that a held declaration table or a full disk ends the run with
 * no declaration left behind.
 */
#include "intrastat/grouping.h"

#include <gtest/gtest.h>

#include "declaration_fixture.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"
#include "storage/work_areas.h"
#include "support/fault_walk.h"

namespace intra::testing {
namespace {

using Column = std::vector<std::string>;

struct GroupingTest : ::testing::Test, DeclarationFixture {};

TEST_F(GroupingTest, DispatchesGroupByCodeAndPartnerCountry) {
  // Row fields are index, name, code, mass, supplementary quantity, value, partner country and
  // origin country. A001 and A002 share code and DE, so they give one position of value 100 + 50 =
  // 150 and mass 10 + 5 = 15.
  open_work_table("W", {
                           {"A001", "KAWA A", "09011100", 10, 0, 100, "DE", ""},
                           {"A002", "KAWA B", "09011100", 5, 0, 50, "DE", ""},
                           {"A003", "KAWA C", "09011100", 7, 3, 70, "FR", ""},
                       });
  ASSERT_TRUE(group_items());
  // The positions are left open in area 92 under the alias EURO.
  EXPECT_EQ(ALIAS(92), "EURO");
  EXPECT_EQ(column("NAZWA"), (Column{"KAWA A", "KAWA C"}));
  EXPECT_EQ(column("KODKRAJU_W"), (Column{"DE", "FR"}));
  EXPECT_EQ(column("WARTOSC"), (Column{"150", "70"}));
  EXPECT_EQ(column("MASA"), (Column{"15", "7"}));
  // 220 = 150 + 70 over the two positions, which L_II counts.
  EXPECT_EQ(publics().number("M_WARTOSC"), 220);
  EXPECT_EQ(publics().number("L_II"), 2);
  EXPECT_TRUE(FILE_X("intra\\euro_01.dbf", files));
  EXPECT_TRUE(FILE_X("rob\\euro101.ntx", files));
}

TEST_F(GroupingTest, ArrivalsGroupByCodeAndOriginKeepingTheFirstPartner) {
  publics().set("M_TYP", "P");
  // A001 and A002 have different partners but the same code and origin CN. They merge into 200 +
  // 300 = 500 under the first row's name and partner DE, while A003 from IT stays apart.
  open_work_table("P", {
                           {"A001", "RYZ", "10063098", 20, 0, 200, "DE", "CN"},
                           {"A002", "RYZ BIALY", "10063098", 30, 0, 300, "FR", "CN"},
                           {"A003", "RYZ DZIKI", "10063098", 1, 0, 10, "DE", "IT"},
                       });
  ASSERT_TRUE(group_items());
  EXPECT_EQ(column("KODKRAJU_P"), (Column{"CN", "IT"}));
  EXPECT_EQ(column("KODKRAJU_W"), (Column{"DE", "DE"}));
  EXPECT_EQ(column("WARTOSC"), (Column{"500", "10"}));
  EXPECT_EQ(column("NAZWA"), (Column{"RYZ", "RYZ DZIKI"}));
}

TEST_F(GroupingTest, OnlyPositionsWithQuantityOrValueCount) {
  open_work_table("W", {
                           {"A001", "MASA TYLKO", "17019910", 40, 0, 0, "DE", ""},
                           {"RABAT", "RABAT", "", 0, 2, -30, "AT", ""},
                           {"A002", "KOREKTA", "22089045", 0, 0, -120, "CZ", ""},
                           {"A003", "BEZ KODU", "", 0, 4, 0, "CZ", ""},
                           {"A004", "BEZ KODU 2", "", 0, 0, 15, "DE", ""},
                       });
  ASSERT_TRUE(group_items());
  // Items without a code form one position per country; the discount
  // position lost its amounts; the mass-only position is not counted.
  EXPECT_EQ(column("KODTOWARU"), (Column{"", "", "", "17019910", "22089045"}));
  EXPECT_EQ(column("KODKRAJU_W"), (Column{"AT", "CZ", "DE", "DE", "CZ"}));
  EXPECT_EQ(column("ILOSC"), (Column{"0", "4", "0", "0", "0"}));
  EXPECT_EQ(column("WARTOSC"), (Column{"0", "0", "15", "0", "-120"}));
  // -105 = 15 - 120. The three counted positions are the CZ one with quantity 4 and the ones with
  // value 15 and -120.
  EXPECT_EQ(publics().number("M_WARTOSC"), -105);
  EXPECT_EQ(publics().number("L_II"), 3);
}

TEST_F(GroupingTest, ADeclarationTableAnotherProgramHoldsEndsTheRun) {
  open_work_table("W", {{"A001", "KAWA", "09011100", 10, 0, 100, "DE", ""}});
  make_items("intra\\euro_01", {});
  auto holder = other_station("intra\\euro_01", false);
  // The table is there but another station holds it, so opening fails. The message goes to screen
  // row 17, and no area stays in use.
  EXPECT_FALSE(group_items());
  EXPECT_NE(screen_row(17).find("Problem z otwarciem intra\\euro_01"), std::string::npos);
  EXPECT_FALSE(USED());
}

// The grouping on a disk that fills up (0, s, 2s ... bytes free): either
// the declaration table is made whole, or it is not there at all (never a
// table of 0 bytes or cut short that the viewer would take for the
// declaration), and the error the user sees says that the disk is full.
TEST_F(GroupingTest, AFullDiskLeavesNoDeclarationTableBehind) {
  std::vector<Item> items;
  for (int i = 1; i <= 300; ++i)
    items.push_back({"A" + std::to_string(1000 + i), "TOWAR " + std::to_string(i), std::to_string(10000000 + i), 1, 0,
                     10, i % 2 ? "DE" : "FR", ""});
  make_items("rob\\euro01", items);
  DiskSpace space{1u << 30};
  DiskFullFileSystem full(disk, space);
  int runs_failed = 0;
  // Each run starts from nothing: areas closed, the declaration table and both indexes removed,
  // old errors dropped, and fresh work areas bound to the filling disk. The work table opens with
  // 1 GiB free, so only group_items meets the limit. The fixture's file system and areas come back
  // before run_areas goes out of scope.
  const auto run = [&](std::uint64_t free) {
    DBCLOSEALL();
    for (const char* name : {"intra\\euro_01.dbf", "rob\\euro101.ntx", "rob\\euro01.ntx"})
      if (disk.exists(name)) disk.remove(name);
    handler.errors.clear();
    WorkAreas run_areas(full);
    set_work_areas(&run_areas);
    set_file_system(&full);
    space = DiskSpace{1u << 30};
    DBSELECTAREA(92);
    EXPECT_TRUE(DBUSEAREA("rob\\euro01", "euro", false));
    space = DiskSpace{free};
    const bool grouped = group_items();
    DBCLOSEALL();
    set_file_system(&files);
    set_work_areas(areas.get());
    return grouped;
  };
  // With ample space the grouping must succeed, or the failures below would mean nothing.
  ASSERT_TRUE(run(1u << 30));
  const std::uint64_t step = 1024;
  // The callback answers true only while the run still ran out of space and no expectation has
  // failed so far.
  const std::uint64_t runs = walk_disk_space(step, [&](std::uint64_t free) {
    const bool grouped = run(free);
    const std::string at = std::to_string(free) + " bytes free";
    if (grouped) {
      EXPECT_FALSE(space.ran_out()) << at;
    } else {
      ++runs_failed;
      EXPECT_FALSE(disk.exists("intra\\euro_01.dbf")) << at << ": a declaration table was left";
      bool said_full = false;
      for (const RunError& e : handler.errors)
        if (e.summary().find("brak miejsca na dysku") != std::string::npos) said_full = true;
      EXPECT_TRUE(said_full) << at << ": the error does not say the disk is full: "
                             << (handler.errors.empty() ? std::string("none") : handler.errors.front().summary());
    }
    return space.ran_out() && !HasFailure();
  });
  // At least one size must make the grouping fail, or the walk checked nothing.
  EXPECT_GT(runs_failed, 0);
  std::printf("grouping: %llu runs with the disk full\n", static_cast<unsigned long long>(runs));
}

}  // namespace
}  // namespace intra::testing
