// The excise document counters HH\AKC at the rebuild and at the table
// opening.
#include <gtest/gtest.h>

#include "auxiliary_fixture.h"
#include "database/auxiliary_steps.h"

namespace intra {
namespace {

// The marker file switches the excise counters on; every test except the first keeps it.
struct ExciseCountersTest : ::testing::Test, testing::AuxiliaryFixture {
  ExciseCountersTest() { touch("AKCYZANR.TXT"); }
};

TEST_F(ExciseCountersTest, WithoutTheMarkerNothingIsMade) {
  // Without the marker neither step creates anything, and the opening still reports success so the
  // run goes on.
  files.remove("AKCYZANR.TXT");
  excise_counters_at_rebuild();
  EXPECT_TRUE(open_excise_counters());
  EXPECT_FALSE(exists("24\\05\\AKC.DBF"));
  EXPECT_FALSE(area(60).used());
}

TEST_F(ExciseCountersTest, TheOpeningMakesTheTableAndItsIndexAndKeepsItShared) {
  ASSERT_TRUE(open_excise_counters());
  EXPECT_TRUE(exists("24\\05\\AKC.DBF"));
  EXPECT_TRUE(exists("24\\05\\AKC.NTX"));
  ASSERT_TRUE(area(60).used());
  EXPECT_EQ(area(60).alias(), "AKC");
  EXPECT_TRUE(area(60).table().shared());
  EXPECT_EQ(area(60).index_key(), "rd+nrd");
  // Called again with the area open: the index is attached once more.
  ASSERT_TRUE(open_excise_counters());
  EXPECT_EQ(area(60).index_count(), 1u);
}

TEST_F(ExciseCountersTest, AnOldTableWithoutRDataIsUpgradedWithItsRecords) {
  // This builds an old counter table without R_DATA, holding two records.
  table("24\\05\\AKC", {{"RD", 'C', 3, 0}, {"NRD", 'C', 8, 0}, {"LICZNIK", 'C', 8, 0}},
        {{Value("FV "), Value("      12"), Value("5")}, {Value("PA "), Value("       3"), Value("9")}});
  excise_counters_at_rebuild();
  EXPECT_FALSE(area(60).used());
  // The rebuild closes area 60 again and leaves no AKC_ working copy.
  EXPECT_FALSE(exists("24\\05\\AKC_.DBF"));
  EXPECT_EQ(column("24\\05\\AKC", "LICZNIK"), (std::vector<std::string>{"5", "9"}));
  ASSERT_TRUE(use("24\\05\\AKC"));
  EXPECT_GT(FIELDPOS("R_DATA"), 0);
  DBCLOSEAREA();
  EXPECT_TRUE(exists("24\\05\\AKC.NTX"));
}

TEST_F(ExciseCountersTest, ABusyTableAtTheOpeningIsReportedAndTheRunGoesOn) {
  ASSERT_TRUE(open_excise_counters());
  DBSELECTAREA(60);
  DBCLOSEAREA();
  // Another station holds the table, so the opening fails and prints its problem on screen row 17.
  auto other = other_station("24\\05\\AKC", false);
  EXPECT_FALSE(open_excise_counters());
  EXPECT_NE(con.screen().row_text(17).find("akc - mam problemy z wejsciem"), std::string::npos);
}

}  // namespace
}  // namespace intra
