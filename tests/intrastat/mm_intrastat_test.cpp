// MM_INTRASTAT: the month's document lines become declaration items.
#include "intrastat/mm_intrastat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection_fixture.h"
#include "intrastat/collect.h"
#include "intrastat/item_table.h"

namespace intra {
namespace {

using testing::Contractor;
using testing::Header;
using testing::Line;
using testing::Product;
using Items = std::vector<std::string>;

// The collection of the classic rules: a working month of 2021.
struct MmIntrastatTest : ::testing::Test, testing::CollectionFixture {
  // The year "21" is the working month's year here; AnotherMonthIsReadFromItsOwnTables declares a
  // different period (November 2025) to show that the declared period, not this one, picks the
  // rules.
  MmIntrastatTest() : CollectionFixture("21") {}
  // A customer in Germany and one in France (kind O), a supplier in
  // Germany (kind D); product A1 with code 12345678, B2 made in China.
  void SetUp() override {
    // NOCODE has a blank commodity code, so only a remembered code from the item memory can give
    // it one.
    stock({{"1", "A1      ", "12345678", "", 0, 0},
           {"1", "B2      ", "87654321", "CN Wuxi", 0, 0},
           {"1", "NOCODE  ", "", "", 0, 0}});
    contractors("zo", 3, {{"K_DE    ", "DE", "UE "}, {"K_FR    ", "FR", "UE "}, {"K_NO    ", "NO", "EX "}});
    contractors("zd", 103, {{"D_DE    ", "DE", "UE "}});
    // The first list makes mass zero and the second keeps the supplementary quantity. A code on
    // neither list loses its quantity, as GONE and NOCODE show in later tests.
    reference_lists({"87654321"}, {"12345678", "87654321"});
  }
  // Without this, M_TYP is left as the fixture sets it and the run collects sales (dispatches),
  // with a blank origin.
  void arrivals() { publics().set("M_TYP", Value("P")); }
  // The expected item lists are written by product index and then partner country, not in the
  // order the documents were given.
  Items collect() {
    EXPECT_TRUE(MM_INTRASTAT()) << message_row();
    return items();
  }
};

TEST_F(MmIntrastatTest, TwoDispatchesOfOneProductToTwoCountriesGiveTwoItems) {
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", 5, 100},
             {"S", "FV ", "2       ", "O", "K_FR    ", "1", "A1      ", 3, 60}},
            {{"FV ", "1       ", "S", "PLN", 1}, {"FV ", "2       ", "S", "PLN", 1}});
  // The selected area is set before the run so the test can check that MM_INTRASTAT selects it
  // again afterwards.
  DBSELECTAREA(4);
  EXPECT_EQ(collect(), (Items{"1|A1      |12345678|5|5|100|DE|  |11", "1|A1      |12345678|3|3|60|FR|  |11"}));
  EXPECT_EQ(SELECT(), 4);
  // Area 91 holds the item memory and stays open. Areas 93 and 94, opened for the run, are closed
  // again.
  EXPECT_TRUE(area(91).used());
  EXPECT_FALSE(area(93).used());
  EXPECT_FALSE(area(94).used());
}

// Quantities and values of one product from one partner add up: B2 gives 2+3 = 5 and 10+15 = 25.
// Its origin CN comes from the producer "CN Wuxi", while A1, with no producer, takes the partner's
// DE.
TEST_F(MmIntrastatTest, ArrivalsFromGermanyOfAChineseProductAddUpInOneItem) {
  arrivals();
  documents({{"Z", "PZ ", "1       ", "D", "D_DE    ", "1", "B2      ", 2, 10},
             {"Z", "PZ ", "2       ", "D", "D_DE    ", "1", "B2      ", 3, 15},
             {"Z", "PZ ", "3       ", "D", "D_DE    ", "1", "A1      ", 1, 7}},
            {});
  // B2 is on the mass-free list (mass 0); both codes are on the tariff list.
  EXPECT_EQ(collect(), (Items{"1|A1      |12345678|1|1|7|DE|DE|11", "1|B2      |87654321|0|5|25|DE|CN|11"}));
}

// FV 1 in EUR at 4.5 gives 100 × 4.5 = 450. FV 2 is in PLN and stays 100. The Norwegian sale is
// kept, because no direction filter is set.
TEST_F(MmIntrastatTest, OnlySalesInAForeignCurrencyAreConverted) {
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", 1, 100},
             {"S", "FV ", "2       ", "O", "K_FR    ", "1", "A1      ", 1, 100},
             {"S", "FV ", "3       ", "O", "K_NO    ", "1", "A1      ", 1, 100},
             {"Z", "PZ ", "1       ", "D", "D_DE    ", "1", "A1      ", 1, 100}},
            {{"FV ", "1       ", "S", "EUR", 4.5},
             {"FV ", "2       ", "S", "PLN", 4.5},
             {"PZ ", "1       ", "Z", "EUR", 4.5}});
  // The third sale has no header: taken unconverted.
  area(6).set_order(2);
  EXPECT_EQ(collect(), (Items{"1|A1      |12345678|1|1|450|DE|  |11", "1|A1      |12345678|1|1|100|FR|  |11",
                              "1|A1      |12345678|1|1|100|NO|  |11"}));
  // The header table's order, set to 2 before the run, is restored by MM_INTRASTAT.
  EXPECT_EQ(area(6).order(), 2);
  // The purchase was ignored in the dispatch run, so the fixture is rebuilt and an arrival run
  // shows that a purchase with a EUR header is still taken unconverted at 100.
  DBCLOSEALL();
  SetUp();
  arrivals();
  documents({{"Z", "PZ ", "1       ", "D", "D_DE    ", "1", "A1      ", 1, 100}}, {{"PZ ", "1       ", "Z", "EUR", 4.5}});
  EXPECT_EQ(collect(), (Items{"1|A1      |12345678|1|1|100|DE|DE|11"}));
}

// Only FV 1, WZ 2 and the correction pass. Their values add up to 10 + 20 − 5 = 25 and their
// quantities to 1 + 1 − 1 = 1.
TEST_F(MmIntrastatTest, LinesOutsideTheDeclarationAreSkipped) {
  publics().set("M_RD", Value("FV,WZ"));
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", 1, 10},
             {"S", "WZ ", "2       ", "O", "K_DE    ", "1", "A1      ", 1, 20},
             {"S", "PA ", "3       ", "O", "K_DE    ", "1", "A1      ", 1, 40},       // kind not in the filter
             {"S", "FV ", "4       ", "O", "K_DE    ", "1", "RABAT   ", 1, 80},       // discount line
             {"S", "FV ", "5       ", "O", "K_DE    ", "1", "A1      ", 0, 0},        // nothing in it
             {"Z", "FV ", "6       ", "D", "D_DE    ", "1", "A1      ", 1, 160},      // a purchase
             {"S", "FV ", "7       ", "X", "K_DE    ", "1", "A1      ", 1, 320},      // no such contractor kind
             {"S", "FV ", "8       ", "O", "K_DE    ", "1", "A1      ", -1, -5}},     // a correction counts
            {});
  EXPECT_EQ(collect(), (Items{"1|A1      |12345678|1|1|25|DE|  |11"}));
}

// K_NO has direction "EX " and NOBODY is not in the register, so only K_DE's sale remains.
TEST_F(MmIntrastatTest, DirectionFilterKeepsOnlyContractorsOfThatDirection) {
  publics().set("M_KIER", Value("UE "));
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", 1, 10},
             {"S", "FV ", "2       ", "O", "K_NO    ", "1", "A1      ", 1, 20},
             {"S", "FV ", "3       ", "O", "NOBODY  ", "1", "A1      ", 1, 40}},
            {});
  EXPECT_EQ(collect(), (Items{"1|A1      |12345678|1|1|10|DE|  |11"}));
}

// The supplier register is closed and made again without a direction column, so with M_KIER set no
// supplier can match.
TEST_F(MmIntrastatTest, DirectionFilterRejectsEveryoneOfARegisterWithoutDirections) {
  publics().set("M_KIER", Value("UE "));
  DBSELECTAREA(103);
  DBCLOSEAREA();
  contractors("zd", 103, {{"D_DE    ", "DE"}}, false);
  arrivals();
  documents({{"Z", "PZ ", "1       ", "D", "D_DE    ", "1", "A1      ", 1, 10}}, {});
  EXPECT_EQ(collect(), Items{});
}

// The item memory row, with its WAGA_OPA field, supplies the code 55554444 for NOCODE in warehouse
// 1.
TEST_F(MmIntrastatTest, AProductWithoutCodeGetsTheRememberedOne) {
  table("intra\\euro_as", {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"KODTOWARU", 'C', 8, 0}, {"WAGA_OPA", 'C', 1, 0}},
        {{"1", "NOCODE  ", "55554444", " "}}, {}, 0);
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "NOCODE  ", 1, 10},
             {"S", "FV ", "2       ", "O", "K_DE    ", "1", "GONE    ", 1, 20}},
            {});
  // GONE is not in stock: no code, no origin, the quantity as its mass;
  // its code is on neither list, so it loses its supplementary quantity.
  EXPECT_EQ(collect(), (Items{"1|GONE    |        |1|0|20|DE|  |11", "1|NOCODE  |55554444|1|0|10|DE|  |11"}));
}

// The documents are written under "25\\11", and the working month's tables are left without them.
TEST_F(MmIntrastatTest, AnotherMonthIsReadFromItsOwnTables) {
  publics().set("M_MM", Value(11));
  publics().set("M_RR", Value(25));
  documents({{"S", "FV ", "1       ", "O", "K_FR    ", "1", "A1      ", 2, 50}}, {{"FV ", "1       ", "S", "EUR", 2}},
            "25\\11", false);
  // The rules are those of the declared period, not of the working month:
  // November 2025 declares the origin, not known for A1.
  EXPECT_EQ(collect(), (Items{"1|A1      |12345678|2|2|100|FR|QU|11"}));
  // The other month's tables are opened only for the run and closed afterwards. NTX1 and NTX2 are
  // left naming that month's header indexes.
  EXPECT_FALSE(area(105).used());
  EXPECT_FALSE(area(106).used());
  EXPECT_EQ(publics().text("NTX1"), "25\\11\\dowod1");
  EXPECT_EQ(publics().text("NTX2"), "25\\11\\dowod2");
}

// The memory table lacks WAGA_OPA. The run adds the field, keeps both records and leaves no
// xxx.dbf behind.
TEST_F(MmIntrastatTest, TheItemMemoryWithoutPackageFlagIsUpgradedKeepingItsRecords) {
  table("intra\\euro_as", {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"KODTOWARU", 'C', 8, 0}},
        {{"1", "NOCODE  ", "55554444"}, {"2", "OTHER   ", "11112222"}}, {}, 0);
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "NOCODE  ", 1, 10}}, {});
  EXPECT_EQ(collect(), (Items{"1|NOCODE  |55554444|1|0|10|DE|  |11"}));
  WorkArea& memory = area(91);
  EXPECT_GT(memory.field_pos("WAGA_OPA"), 0);
  EXPECT_EQ(memory.lastrec(), 2u);
  EXPECT_FALSE(files.exists("xxx.dbf"));
}

// MASA, ILOSC and WARTOSC are narrowed to width 7. The stored 9999999 fills all seven digits, so
// it shows that the value survives widening to 10.
TEST_F(MmIntrastatTest, ANarrowerItemMemoryIsWidenedKeepingItsRecords) {
  std::vector<FieldSpec> older = item_structure();
  for (FieldSpec& field : older) {
    if (field.name == "MASA" || field.name == "ILOSC" || field.name == "WARTOSC") field.width = 7;
  }
  table("intra\\euro_as", older, {{"1", "NOCODE  ", "Stary", "55554444", 12, 3, 9999999}}, {}, 0);
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "NOCODE  ", 1, 10}}, {});
  EXPECT_EQ(collect(), (Items{"1|NOCODE  |55554444|1|0|10|DE|  |11"}));
  WorkArea& memory = area(91);
  for (const FieldSpec& field : memory.field_list()) {
    if (field.name == "MASA" || field.name == "ILOSC" || field.name == "WARTOSC") {
      EXPECT_EQ(field.width, 10) << field.name;
    }
  }
  ASSERT_EQ(memory.lastrec(), 1u);
  memory.go_top();
  EXPECT_EQ(memory.get("WARTOSC").number(), 9999999);
  EXPECT_FALSE(files.exists("xxx.dbf"));
}

// --- failures

struct CollectionFailureTest : MmIntrastatTest {
  // A failed run returns false, shows the expected message, takes at least one second and still
  // restores area 4 as the selected one.
  void expect_failure(const std::string& message) {
    DBSELECTAREA(4);
    const double before = seconds();
    EXPECT_FALSE(MM_INTRASTAT());
    EXPECT_NE(message_row().find(message), std::string::npos) << message_row();
    EXPECT_GE(seconds() - before, 1.0);
    EXPECT_EQ(SELECT(), 4);
  }
};

TEST_F(CollectionFailureTest, AMissingReferenceListIsNamedWithItsExtension) {
  documents({}, {});
  // The message must name the file with its .dbf extension, not the bare table name.
  ASSERT_TRUE(files.remove("intra\\isztar.dbf"));
  expect_failure("Brak pliku intra\\isztar.dbf");
}

TEST_F(CollectionFailureTest, TheItemMemoryHeldByAnotherStation) {
  documents({}, {});
  DBSELECTAREA(91);
  // An item memory with an older structure is created first, and another station then holds it
  // open, so the run cannot open it.
  ASSERT_TRUE(DBCREATE("intra\\euro_as", {{"MAG", 'C', 1, 0}, {"WAGA_OPA", 'C', 1, 0}}));
  auto other = other_station("intra\\euro_as", true);
  expect_failure("Problem z otwarciem intra\\euro_as");
}

TEST_F(CollectionFailureTest, AReferenceListHeldExclusivelyByAnotherStation) {
  documents({}, {});
  auto other = other_station("intra\\kody_cn", false);
  expect_failure("Problem z otwarciem intra\\kody_cn");
}

// The documents are made only for the working month, so May 2024 has no header table to open.
TEST_F(CollectionFailureTest, AnotherMonthWithoutItsTables) {
  publics().set("M_MM", Value(5));
  publics().set("M_RR", Value(24));
  documents({}, {});
  expect_failure("Brak pliku 24\\05\\dowod");
}

TEST_F(MmIntrastatTest, AReferenceListInUseElsewhereIsReadThroughTheEarlierIndex) {
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "B2      ", 1, 10}}, {});
  // This first run builds the index on kody_cn. After the reset, the index is made again on "kod"
  // before another station takes the table, so the second run must read through that existing
  // index.
  EXPECT_EQ(collect().size(), 1u);  // builds intra\kody_cn.ntx
  DBCLOSEALL();
  SetUp();
  documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "B2      ", 1, 10}}, {});
  DBSELECTAREA(93);
  ASSERT_TRUE(DBUSEAREA("intra\\kody_cn", "kody_cn", true));
  ASSERT_TRUE(DBCREATEINDEX("intra\\kody_cn", "kod"));
  DBCLOSEAREA();
  auto other = other_station("intra\\kody_cn", true);
  // B2's code is on the mass-free list, so its mass is 0 while its quantity stays 1.
  EXPECT_EQ(collect(), (Items{"1|B2      |87654321|0|1|10|DE|  |11"}));
}

TEST(DocumentKindFilter, AcceptsListedKindsAndBlankAfterTwoCommas) {
  struct Case {
    const char* kind;
    const char* filter;
    bool accepted;
  };
  for (const Case& c : {Case{"FV ", "", true}, Case{"FV ", "FV,WZ", true}, Case{"WZ ", "FV,WZ", true},
                        Case{"PA ", "FV,WZ", false}, Case{"F  ", "FV,WZ", false}, Case{"   ", "FV,WZ", false},
                        Case{"   ", "FV,WZ,PA,,", true}, Case{"PA ", "FV,WZ,PA,,", true}}) {
    EXPECT_EQ(kind_accepted(c.kind, c.filter), c.accepted) << c.kind << " in " << c.filter;
  }
}

}  // namespace
}  // namespace intra
