// The item finishing: net masses, discount items and the code memory; and
// E_POLE, which keeps a field's content against an empty value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection_fixture.h"
#include "intrastat/e_pole.h"
#include "intrastat/fun_masa.h"
#include "intrastat/mm_intrastat.h"

namespace intra {
namespace {

// Per package, 12 / 6 = 2 packages x 2.5 = 5, while 13 is no whole number of packages and gives 0.
// Per unit, 13 x 2.5 = 32.5 rounds to 33 and -32.5 to -33. With no weight the mass is the
// quantity. 12 in packages of 0.1 is 120 packages x 2 = 240.
TEST(NetMass, ByUnitOrByWholePackages) {
  struct Case {
    double quantity, package, weight;
    bool per_package;
    double mass;
  };
  for (const Case& c : {Case{12, 6, 2.5, true, 5}, Case{13, 6, 2.5, true, 0}, Case{12, 6, 2.5, false, 30},
                        Case{13, 6, 2.5, false, 33}, Case{13, 0, 2.5, false, 33}, Case{7, 0, 0, false, 7},
                        Case{0, 6, 2.5, false, 0}, Case{-13, 6, 2.5, false, -33}, Case{12, 0.1, 2, true, 240},
                        Case{3, 0, 0.1666, false, 1} /* 0.4998 -> 0.500 -> 1 */}) {
    EXPECT_EQ(net_mass(c.quantity, c.package, c.weight, c.per_package), c.mass)
        << c.quantity << " x " << c.weight << (c.per_package ? " per package of " : " per unit, package ") << c.package;
  }
}

struct FinishingTest : ::testing::Test, testing::CollectionFixture {
  void SetUp() override {
    // "O" marks weighing by packages of 6 and a blank marks weighing by unit; RABAT1 has neither
    // package nor weight.
    stock({{"1", "PACK    ", "11111111", "", 6, 2.5, "O"},
           {"1", "UNIT    ", "22222222", "", 6, 2.5, " "},
           {"1", "RABAT1  ", "33333333", "", 0, 0}});
    contractors("zo", 3, {{"K_DE    ", "DE"}, {"K_FR    ", "FR"}});
    reference_lists({}, {"11111111", "22222222"});
    documents({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "PACK    ", 12, 100},
               {"S", "FV ", "2       ", "O", "K_FR    ", "1", "PACK    ", 13, 100},
               {"S", "FV ", "3       ", "O", "K_DE    ", "1", "UNIT    ", 12, 100},
               {"S", "FV ", "4       ", "O", "K_FR    ", "1", "UNIT    ", 13, 100}},
              {});
  }
};

TEST_F(FinishingTest, ItemsGetTheirNetMassAndTheMemoryTheirData) {
  // Collects the four sales into area 92.
  ASSERT_TRUE(MM_INTRASTAT());
  // A discount item (the collection never makes one) loses quantity and value.
  WorkArea& euro = area(92);
  ASSERT_TRUE(euro.append());
  euro.put("MAG", Value("1"));
  euro.put("INDEKS", Value("RABAT1"));
  euro.put("MASA", Value(4));
  euro.put("ILOSC", Value(4));
  euro.put("WARTOSC", Value(9));
  DBSELECTAREA(4);
  // Area 4, current before the call, is current after it.
  finish_items();
  EXPECT_EQ(SELECT(), 4);
  // Masses follow net_mass: PACK gives 5 and 0, and UNIT gives 30 and 33. The blank stock origin
  // becomes QU. The discount item keeps mass 4 but loses quantity and value, and its code and
  // countries stay blank.
  EXPECT_EQ(items(), (std::vector<std::string>{"1|PACK    |11111111|5|12|100|DE|QU|11",
                                               "1|PACK    |11111111|0|13|100|FR|QU|11",
                                               "1|RABAT1  |        |4|0|0|  |  |  ",
                                               "1|UNIT    |22222222|30|12|100|DE|QU|11",
                                               "1|UNIT    |22222222|33|13|100|FR|QU|11"}));
  // The code memory in area 91 is closed again once finishing is done.
  EXPECT_FALSE(area(91).used());

  // The memory keeps, per product, the item with the highest country.
  DBSELECTAREA(91);
  ASSERT_TRUE(DBUSEAREA("intra\\euro_as", "euro_as", false));
  std::vector<std::string> memory;
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    memory.push_back(FIELDGET("INDEKS").text() + FIELDGET("KODKRAJU_W").text() +
                     std::to_string(static_cast<int>(FIELDGET("MASA").number())) + FIELDGET("WAGA_OPA").text());
  }
  // FR outranks DE for each product. So PACK keeps mass 0 and flag O, UNIT keeps mass 33 and a
  // blank flag, and RABAT1 has a blank country.
  EXPECT_EQ(memory, (std::vector<std::string>{"PACK    FR0O", "RABAT1    4 ", "UNIT    FR33 "}));
  // The product code memory keeps its structure: no partner VAT id there.
  EXPECT_EQ(FIELDPOS("ID_KONTR"), 0);
}

TEST_F(FinishingTest, EPoleKeepsTheFieldAgainstAnEmptyValue) {
  ASSERT_TRUE(MM_INTRASTAT());
  DBSELECTAREA(92);
  DBGOTOP();
  EXPECT_EQ(E_POLE("KodTowaru", Value("99999999")).text(), "99999999");
  // A blank or empty value gives the current item's field, its code 11111111, while a non-blank
  // value comes back as given.
  EXPECT_EQ(E_POLE("KodTowaru", Value("        ")).text(), "11111111");
  EXPECT_EQ(E_POLE("KodTowaru", Value("")).text(), "11111111");
  // A numeric 0 counts as empty too, so the current item's MASA of 12 comes back, while 3 is
  // returned as given.
  EXPECT_EQ(E_POLE("MASA", Value(0)).number(), 12);
  EXPECT_EQ(E_POLE("MASA", Value(3)).number(), 3);
}

}  // namespace
}  // namespace intra
