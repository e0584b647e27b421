/*
 * Checks how the header's working values are set up and kept. declare_working_values creates M_
 * variables private to a scope, filled from the clock, the company record and defaults.
 * take_stored_header replaces them from the header table's record, and store_header writes them
 * back cut to each field's width. normalised_document_kinds turns the typed document-kind filter
 * into a comma list.
 */
#include "intrastat/header_values.h"

#include <gtest/gtest.h>

#include "declaration_fixture.h"
#include "intrastat/document_kind_filter.h"
#include "intrastat/header_table.h"
#include "storage/table_operations.h"

namespace intra::testing {
namespace {

struct HeaderValuesTest : ::testing::Test, DeclarationFixture {
  // Clears the public variables so each test starts with none of another test's values.
  HeaderValuesTest() { publics().clear(); }
};

TEST_F(HeaderValuesTest, InitialValuesComeFromTodayTheCompanyAndTheDefaults) {
  open_company({{"NODB", "HURT & SKLEP"}, {"UODB", "PIOTRKOWSKA 1"}, {"KODB", "90-001"}, {"MODB", "LODZ"},
                {"TEL", "42 6300000"}, {"REGON", "725-123-45-67"}});
  // This padded name is expected back as M_WYP_NAZ.
  publics().set("M_NAZWISKO", pad("KOWALSKA ANNA", 30));
  {
    PublicVariables::PrivateScope scope(publics());
    declare_working_values(scope);
    PublicVariables& v = publics();
    EXPECT_EQ(v.number("M_MM"), 12);  // the virtual clock's 11.12.2026
    EXPECT_EQ(v.number("M_RR"), 26);
    EXPECT_EQ(v.number("M_NR_ZG"), 1);
    EXPECT_EQ(v.number("M_NR_WER"), 1);
    EXPECT_EQ(v.text("M_KOD_UC"), "350000");
    EXPECT_EQ(v.text("M_NODB"), pad("HURT & SKLEP", 30));
    EXPECT_EQ(v.text("M_UODB"), pad("PIOTRKOWSKA 1", 25));
    EXPECT_EQ(v.text("M_KODB"), "90-001");
    EXPECT_EQ(v.text("M_MODB"), pad("LODZ", 18));
    EXPECT_EQ(v.text("M_TEL"), pad("42 6300000", 25));
    // The NIP is the company REGON "725-123-45-67" with the dashes dropped, "7251234567", padded
    // to 13, while the REGON itself stays blank.
    EXPECT_EQ(v.text("M_NIP"), "7251234567   ");
    EXPECT_EQ(v.text("M_REGON"), std::string(13, ' '));
    EXPECT_EQ(v.text("M_EMAIL"), std::string(kDefaultEmail) + "     ");
    EXPECT_EQ(v.text("M_EMAIL").size(), 22u);
    EXPECT_EQ(v.text("M_NRWLASNY"), "1234567890123");
    EXPECT_EQ(v.text("M_WYP_NAZ"), pad("KOWALSKA ANNA", 30));
    EXPECT_EQ(v.text("M_WYP_FAX"), std::string(25, ' '));
    EXPECT_EQ(v.text("M_TYP"), "P");
    EXPECT_EQ(v.text("M_RODZAJ"), "D");
    EXPECT_EQ(v.text("M_RD"), std::string(13, ' '));
    EXPECT_EQ(v.text("M_KIER"), "   ");
  }
  // Private to the run: gone with it.
  EXPECT_FALSE(publics().exists("M_KOD_UC"));
  EXPECT_FALSE(publics().exists("L_II"));
}

TEST_F(HeaderValuesTest, TheStoredHeaderReplacesWhatIsFilledIn) {
  struct Case {
    const char* field;
    std::string stored;
    std::string proposed;  // the working value afterwards
  };
  const std::vector<Case> cases = {
      {"EMAIL", " stary@adres.pl", std::string(kDefaultEmail) + "     "},  // begins with a blank: ignored
      {"NRWLASNY", "", std::string(13, ' ')},                              // always taken, even blank
      {"KOD_UC", "451000", "451000"},
      {"TYP", "W", "W"},
      {"RODZAJ", " ", "D"},
      {"REGON", "123456789", "123456789 "},
      {"RD", "FV,WZ,", "FV,WZ,       "},
      {"KIER", "UE", "UE "},
      {"WYP_TEL", "", std::string(25, ' ')},
      {"WYP_EMAIL", "jan@firma.pl", pad("jan@firma.pl", 25)},
  };
  PublicVariables::PrivateScope scope(publics());
  declare_working_values(scope);
  // Opens the header table in area 90, so FIELDPUT writes into its single record.
  ASSERT_TRUE(open_header_table());
  for (const Case& c : cases) FIELDPUT(c.field, Value(c.stored));
  take_stored_header();
  // A blank RODZAJ leaves "D". The stored REGON "123456789" comes back as 10 characters and
  // WYP_EMAIL as 25.
  for (const Case& c : cases) EXPECT_EQ(publics().text(std::string("M_") + c.field), c.proposed) << c.field;
}

TEST_F(HeaderValuesTest, StoringCutsEachValueToItsField) {
  PublicVariables::PrivateScope scope(publics());
  declare_working_values(scope);
  ASSERT_TRUE(open_header_table());
  publics().set("M_REGON", "1234567890123");
  publics().set("M_RD", "FV,WZ,PA,");
  publics().set("M_WYP_NAZ", pad("KOWALSKA ANNA", 30));
  store_header();
  // REGON is cut from 13 to 10 characters and RD padded to 13. The 30-character name is cut to 25,
  // which drops only blanks.
  EXPECT_EQ(FIELDGET("REGON").text(), "1234567890");
  EXPECT_EQ(FIELDGET("RD").text(), "FV,WZ,PA,    ");
  EXPECT_EQ(FIELDGET("WYP_NAZ").text(), pad("KOWALSKA ANNA", 25));
  // Nothing set the e-mail here, so its default is what gets stored.
  EXPECT_EQ(FIELDGET("EMAIL").text(), std::string(kDefaultEmail) + "     ");
  // The period is never stored.
  EXPECT_EQ(FIELDGET("MM").number(), 0);
}

TEST(DocumentKindFilter, SeparatorsBecomeCommas) {
  // Trailing blanks go, and space, semicolon, period, slash, apostrophe, backslash and bar become
  // commas. A leading blank gives a leading comma, doubled commas stay, and blank or empty input
  // gives "".
  const std::pair<const char*, const char*> cases[] = {
      {"FV WZ;PA.    ", "FV,WZ,PA,"}, {"             ", ""}, {"", ""},
      {"A/B'C\\D|E", "A,B,C,D,E"},    {"FV,,WZ", "FV,,WZ"}, {" FV", ",FV"},
  };
  for (const auto& [typed, stored] : cases) EXPECT_EQ(normalised_document_kinds(typed), stored) << typed;
}

}  // namespace
}  // namespace intra::testing
