// The declaration's core on values alone: the field rule of the items'
// sums, grouping and counting, and the room of every figure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intrastat/collect.h"
#include "intrastat/finish.h"
#include "intrastat/group.h"
#include "intrastat/whole_units.h"

namespace intra {
namespace {

// A sale line under code 09011100, with the quantity in thousandths and the value in hundredths.
// The rate is in millionths, so the default 1'000'000 is a rate of 1.
DocumentLine sale(const std::string& indeks, std::int64_t quantity_thousandths, std::int64_t value_hundredths,
                  std::int64_t rate_millionths = 1'000'000, const std::string& country = "DE") {
  DocumentLine line;
  line.mag = "1";
  line.indeks = indeks;
  line.name = "TOWAR " + indeks;
  line.quantity_thousandths = quantity_thousandths;
  line.value_hundredths = value_hundredths;
  line.rate_millionths = rate_millionths;
  line.partner_country = country;
  line.product.commodity_code = "09011100";
  return line;
}

// add_rounded(whole, part, scale) adds part/scale to whole and rounds halves away from zero. So 2
// - 2.5 = -0.5 gives -1, -3 + 2.5 gives -1, and 0 + 2.5 gives 3.
TEST(WholeUnits, EveryAdditionRoundsHalvesAwayFromZeroExactly) {
  struct Case {
    std::int64_t whole;
    std::int64_t thousandths;
    std::int64_t expected;
  } cases[] = {
      {0, -500, -1}, {0, 500, 1}, {0, -499, 0}, {2, -2'500, -1},
      {5, -5'500, -1}, {-3, 2'500, -1}, {0, 2'500, 3}, {9'999'999, 1'000, 10'000'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(add_rounded(c.whole, c.thousandths, 1000), c.expected) << c.whole << " + " << c.thousandths;
  }
  // 100.10 EUR at 4.5 = 450.45; 0.01 at 50 = 0.5 -> 1.
  EXPECT_EQ(add_rounded(0, WideUnits{10'010} * 4'500'000, 100'000'000), 450);
  EXPECT_EQ(add_rounded(0, WideUnits{1} * 50'000'000, 100'000'000), 1);
  // Beyond 64 bits on the way, and at the clamp: the same rule.
  EXPECT_EQ(add_rounded(7, WideUnits{1'000'000'000'000'000} * 400'000'000 + 50'000'000, 100'000'000),
            4'000'000'000'000'008);
  EXPECT_EQ(add_rounded(-7, -(WideUnits{1'000'000'000'000'000} * 400'000'000 + 50'000'000), 100'000'000),
            -4'000'000'000'000'008);
  // A sum already at kBeyondAnyField stays there, and an exact 3e18 is clamped to it as well.
  EXPECT_EQ(add_rounded(kBeyondAnyField, 1'000, 1000), kBeyondAnyField);
  EXPECT_EQ(add_rounded(-kBeyondAnyField, -1'000, 1000), -kBeyondAnyField);
  EXPECT_EQ(add_rounded(0, WideUnits{3'000'000'000'000'000'000} * 1000, 1000), kBeyondAnyField);
  // The minus sign takes one of the positions: ten digits fit a positive number, but a negative
  // one gets only nine.
  EXPECT_TRUE(fits_positions(9'999'999'999, 10));
  EXPECT_FALSE(fits_positions(10'000'000'000, 10));
  EXPECT_TRUE(fits_positions(-999'999'999, 10));
  EXPECT_FALSE(fits_positions(-1'000'000'000, 10));
}

// Lines of the same item add up one by one, rounding at each addition: the sum ends at -1, where
// rounding the exact sum -1.5 once would give -2. The FR line differs in country and opens a
// second item.
TEST(ItemCollector, LinesAddUpInLineOrderRoundedAtEveryAddition) {
  ItemCollector collector(true);
  collector.add(sale("A1", 500, 50));      // 0.5 -> 1
  collector.add(sale("A1", 500, 50));      // 1 + 0.5 -> 2
  collector.add(sale("A1", -2'500, -250));  // 2 - 2.5 = -0.5 -> -1
  collector.add(sale("A1", 1'000, 100, 1'000'000, "FR"));
  ASSERT_EQ(collector.items().size(), 2u);
  EXPECT_EQ(collector.items()[0].quantity, -1);
  EXPECT_EQ(collector.items()[0].value, -1);
  EXPECT_EQ(collector.items()[0].lines, 3);
  EXPECT_EQ(collector.items()[1].partner_country, "FR");
}

std::vector<Item> items_of(const std::vector<std::pair<std::string, std::int64_t>>& values) {
  std::vector<Item> items;
  for (const auto& [country, value] : values) {
    Item item;
    item.mag = "1";
    item.indeks = "A" + std::to_string(items.size()) + "      ";
    item.commodity_code = "09011100";
    item.partner_country = country;
    item.value = value;
    items.push_back(item);
  }
  return items;
}

// Items of the same code and country form one position that keeps the first item's index. The
// totals count both positions and all the value, and check_declaration finds nothing to stop on.
TEST(Grouping, SixMillionTwiceIsOnePositionOfTwelveMillion) {
  Totals totals;
  const auto positions = group_positions(items_of({{"DE", 6'000'000}, {"FR", 5}, {"DE", 6'000'000}}), true, totals);
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0].value, 12'000'000);
  EXPECT_EQ(positions[0].indeks, "A0      ");
  EXPECT_EQ(positions[0].items.size(), 2u);
  EXPECT_EQ(totals.value, 12'000'005);
  EXPECT_EQ(totals.positions, 2);
  EXPECT_FALSE(check_declaration(positions, totals, true));
}

// Each figure must fit its field. Value 12e9 is too large for a position and 1e10 for a single
// item. Positions of 9e9 fit alone, but 120 of them total 1.08e12, which does not, and 10'000
// distinct codes exceed the 9999 positions allowed.
TEST(Grouping, FiguresWithoutRoomStopTheDeclarationNamingThem) {
  Totals totals;
  auto positions = group_positions(items_of({{"DE", 6'000'000'000}, {"DE", 6'000'000'000}}), true, totals);
  auto stop = check_declaration(positions, totals, true);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, "Za duza wartosc pozycji 09011100 kraj DE: 12000000000");

  auto big = items_of({{"CZ", 10'000'000'000}});
  stop = check_items(big, true);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, "Za duza wartosc towaru 1 A0 kraj CZ: 10000000000");

  std::vector<std::pair<std::string, std::int64_t>> many;
  // Countries AA, AB and onward keep the 120 items apart, giving 120 positions.
  for (int i = 0; i < 120; ++i) many.push_back({std::string(1, static_cast<char>('A' + i / 26)) + static_cast<char>('A' + i % 26), 9'000'000'000});
  positions = group_positions(items_of(many), true, totals);
  stop = check_declaration(positions, totals, true);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, "Za duza laczna wartosc deklaracji: 1080000000000");

  std::vector<Item> items;
  for (int i = 0; i < 10'000; ++i) {
    Item item;
    // Distinct codes make each item its own position.
    item.commodity_code = std::to_string(10'000'000 + i);
    item.partner_country = "DE";
    item.value = 1;
    items.push_back(item);
  }
  positions = group_positions(items, true, totals);
  stop = check_declaration(positions, totals, true);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, "Za duzo pozycji deklaracji: 10000 (najwiecej 9999)");
}

// The mass-free entry 0901110099 begins with item 0's code 09011100, so that item's mass and
// quantity are zeroed. Item 1's code is on the tariff list, so it keeps quantity 13.
TEST(Finishing, ReferenceListsMatchByTheCodesBeginning) {
  std::vector<Item> items = items_of({{"DE", 1}, {"DE", 2}});
  items[0].mass = items[0].quantity = 12;
  items[1].commodity_code = "22089045";
  items[1].mass = items[1].quantity = 13;
  items[1].weight = 2.5;
  apply_reference_lists(items, CodeList({"0901110099"}), CodeList({"22089045"}));
  EXPECT_EQ(items[0].mass, 0);
  EXPECT_EQ(items[0].quantity, 0);
  EXPECT_EQ(items[1].quantity, 13);
  // finish turns item 1's quantity 13 and weight 2.5 into its mass.
  finish(items);
  EXPECT_EQ(items[1].mass, 33);  // 32.5 half away from zero
}

}  // namespace
}  // namespace intra
