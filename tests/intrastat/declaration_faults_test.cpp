// The three faults of large and negative figures, each through the steps
// over the tables (collection, finishing, grouping) and through the whole
// declaration run: a position of 12,000,000 PLN is declared whole; an item
// too large for its field stops the declaration with a message naming it,
// and nothing is written; a correction of -0.5 units counts as -1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection_fixture.h"
#include "intrastat/declaration_publics.h"
#include "intrastat/declaration_run.h"
#include "intrastat/grouping.h"
#include "intrastat/mm_intrastat.h"
#include "runtime/public_variables.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

using testing::Line;
using Items = std::vector<std::string>;

struct DeclarationFaultsTest : ::testing::Test, testing::CollectionFixture {
  // Two coffees of one commodity code; customers in Germany.
  void SetUp() override {
    stock({{"1", "A1      ", "09011100", "", 0, 0}, {"1", "A2      ", "09011100", "", 0, 0}});
    contractors("zo", 3, {{"K_DE    ", "DE", "UE "}, {"K_DE2   ", "DE", "UE "}});
    reference_lists({}, {"09011100"});
  }
  void sales(const std::vector<Line>& lines) {
    documents(lines, {{"FV ", "1       ", "S", "PLN", 1}, {"FV ", "2       ", "S", "PLN", 1}});
  }
  // Sales of A1 and A2 worth `first` and `second` stop the run with
  // `message`, and nothing of it is kept: the memory learnt nothing, no
  // declaration table was made, the work table holds no item.
  void expect_stop_keeping_nothing(double first, double second, const std::string& message) {
    sales({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", 1, first},
           {"S", "FV ", "2       ", "O", "K_DE    ", "1", "A2      ", 1, second}});
    const DeclarationOutcome outcome = run_declaration(header_from_publics());
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, message);
    DBSELECTAREA(250);
    ASSERT_TRUE(DBUSEAREA("intra\\euro_as", "euro_as", false));
    EXPECT_EQ(LASTREC(), 0u);
    DBCLOSEAREA();
    EXPECT_FALSE(FILE_X("intra\\euro_01.dbf", files));
    EXPECT_EQ(area(92).lastrec(), 0u);  // the work table rob\euro01
  }
  std::vector<std::string> declaration_column(const char* field) {
    std::vector<std::string> out;
    WorkArea& euro = area(92);
    for (euro.go_top(); !euro.eof(); euro.skip()) out.push_back(std::to_string(std::llround(euro.get(field).number())));
    return out;
  }
};

TEST_F(DeclarationFaultsTest, TwelveMillionInOnePositionIsDeclaredWhole) {
  sales({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", 10, 6'000'000},
         {"S", "FV ", "2       ", "O", "K_DE2   ", "1", "A2      ", 10, 6'000'000}});
  ASSERT_TRUE(MM_INTRASTAT()) << message_row();
  finish_items();
  ASSERT_TRUE(group_items()) << message_row();
  EXPECT_EQ(declaration_column("WARTOSC"), (Items{"12000000"}));
  EXPECT_EQ(publics().number("M_WARTOSC"), 12'000'000);
  EXPECT_EQ(publics().number("L_II"), 1);
}

TEST_F(DeclarationFaultsTest, TheWholeRunDeclaresTwelveMillionToo) {
  sales({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", 10, 6'000'000},
         {"S", "FV ", "2       ", "O", "K_DE2   ", "1", "A2      ", 10, 6'000'000}});
  const DeclarationOutcome outcome = run_declaration(header_from_publics());
  ASSERT_TRUE(outcome.done) << outcome.message;
  ASSERT_EQ(outcome.declaration.positions.size(), 1u);
  EXPECT_EQ(outcome.declaration.positions[0].value, 12'000'000);
  EXPECT_EQ(outcome.declaration.totals.value, 12'000'000);
  EXPECT_EQ(declaration_column("WARTOSC"), (Items{"12000000"}));
}

TEST_F(DeclarationFaultsTest, ASingleItemTooLargeStopsTheCollectionNamingIt) {
  sales({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", 1, 20'000'000'000}});
  watch_messages();
  EXPECT_FALSE(MM_INTRASTAT());
  EXPECT_TRUE(was_shown("Za duza wartosc towaru 1 A1 kraj DE: 20000000000")) << message_row();
}

TEST_F(DeclarationFaultsTest, ASingleItemTooLargeStopsTheRunBeforeAnythingIsWritten) {
  expect_stop_keeping_nothing(20'000'000'000, 100, "Za duza wartosc towaru 1 A1 kraj DE: 20000000000");
}

// Two items that fit, summed into one position that does not: the grouping
// stops the run, and nothing of it is kept (memory, declaration table,
// the items the work table received meanwhile).
TEST_F(DeclarationFaultsTest, APositionTooLargeStopsTheRunAndKeepsNothingOfIt) {
  expect_stop_keeping_nothing(6'000'000'000, 6'000'000'000, "Za duza wartosc pozycji 09011100 kraj DE: 12000000000");
}

TEST_F(DeclarationFaultsTest, ACorrectionOfMinusHalfAUnitCountsAsMinusOne) {
  sales({{"S", "FV ", "1       ", "O", "K_DE    ", "1", "A1      ", -0.5, -0.5},
         {"S", "FV ", "2       ", "O", "K_DE    ", "1", "A2      ", 2.5, 2.5}});
  ASSERT_TRUE(MM_INTRASTAT()) << message_row();
  EXPECT_EQ(items(), (Items{"1|A1      |09011100|-1|-1|-1|DE|QU|11", "1|A2      |09011100|3|3|3|DE|QU|11"}));
}

}  // namespace
}  // namespace intra
