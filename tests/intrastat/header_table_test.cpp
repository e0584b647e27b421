/*
 * Checks open_header_table on intra\intra. A missing table is created with one blank record, and
 * an older structure is rebuilt with its stored header kept. A table held by another station is
 * given up on with a message. On success the table is open exclusively in area 90 under the alias
 * INTRA.
 */
#include "intrastat/header_table.h"

#include <gtest/gtest.h>

#include "database/tworz.h"
#include "declaration_fixture.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra::testing {
namespace {

struct HeaderTableTest : ::testing::Test, DeclarationFixture {
  // Writes an old-style table with the given fields and one record, through a separate station
  // that closes it again, so open_header_table finds it on disk.
  void make_old_header(const std::vector<FieldSpec>& fields, const std::vector<std::pair<std::string, std::string>>& values) {
    TableError error;
    ASSERT_TRUE(Table::create(disk, "intra\\intra", fields, error)) << error.message();
    auto table = other_station("intra\\intra", false);
    ASSERT_TRUE(table->append());
    for (const auto& [name, value] : values) ASSERT_TRUE(table->put(table->field_index(name), Value(value)));
    ASSERT_TRUE(table->close());
  }
  // Field names of the table in the current area, in structure order.
  std::vector<std::string> field_names() {
    std::vector<std::string> names;
    for (const FieldSpec& f : AFIELDS()) names.push_back(f.name);
    return names;
  }
};

TEST_F(HeaderTableTest, AMissingTableIsCreatedWithOneBlankHeader) {
  ASSERT_TRUE(open_header_table());
  EXPECT_EQ(SELECT(), 90);
  EXPECT_EQ(ALIAS(), "INTRA");
  EXPECT_EQ(field_names(), (std::vector<std::string>{"EMAIL", "NRWLASNY", "MM", "NR_ZG", "RR", "NR_WER", "TYP",
                                                     "RODZAJ", "KOD_UC", "NODB", "UODB", "KODB", "MODB", "TEL",
                                                     "NIP", "REGON", "RD", "KIER", "WYP_NAZ", "WYP_TEL",
                                                     "WYP_FAX", "WYP_EMAIL", "X"}));
  // The new table has exactly one record, and that record is current.
  EXPECT_EQ(LASTREC(), 1u);
  EXPECT_EQ(RECNO(), 1u);
  // Exclusive: another station cannot open it.
  TableError error;
  EXPECT_FALSE(Table::open(disk, "intra\\intra", OpenOptions{true, false}, error));
}

TEST_F(HeaderTableTest, AnOldStructureIsRebuiltKeepingTheHeader) {
  struct Case {
    const char* why;
    std::vector<FieldSpec> fields;
    std::string start_argument;
  };
  const std::vector<Case> cases = {
      {"no KIER", {{"EMAIL", 'C', 22, 0}, {"NRWLASNY", 'C', 13, 0}, {"NODB", 'C', 30, 0}}, ""},
      {"NRWLASNY narrow", {{"EMAIL", 'C', 22, 0}, {"NRWLASNY", 'C', 10, 0}, {"NODB", 'C', 30, 0}, {"KIER", 'C', 3, 0}}, ""},
      {"start argument 3", {{"EMAIL", 'C', 22, 0}, {"NRWLASNY", 'C', 13, 0}, {"NODB", 'C', 30, 0}, {"KIER", 'C', 3, 0}},
       "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    make_old_header(c.fields, {{"EMAIL", "stary@adres.pl"}, {"NODB", "FIRMA STARA"}});
    publics().set("WWW", c.start_argument);
    ASSERT_TRUE(open_header_table());
    EXPECT_EQ(field_names().size(), 23u);
    EXPECT_EQ(LASTREC(), 1u);
    // Values come back padded to the width of the new fields, so only their prefix is compared.
    EXPECT_EQ(FIELDGET("EMAIL").text().substr(0, 14), "stary@adres.pl");
    EXPECT_EQ(FIELDGET("NODB").text().substr(0, 11), "FIRMA STARA");
    // No xxx.dbf is left on disk after the rebuild.
    EXPECT_FALSE(FILE_X("xxx.dbf", files));
    // Closed so the next case can write its own old table.
    DBCLOSEAREA();
  }
}

TEST_F(HeaderTableTest, ABusyTableIsReportedAfterTwentyTries) {
  ASSERT_TRUE(open_header_table());
  DBCLOSEAREA();
  auto holder = other_station("intra\\intra", true);
  EXPECT_FALSE(open_header_table());
  EXPECT_TRUE(was_shown("Plik intra\\intra niedostepny"));
  // On the fixture's clock, the tries took at least 20 seconds before the message.
  EXPECT_GE(seconds(), 20.0);
}

}  // namespace
}  // namespace intra::testing
