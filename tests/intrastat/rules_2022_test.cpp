/*
 * Checks the 2022 intrastat rules as plain functions. It covers choosing the rule set from a
 * period's two-digit year and building the partner's VAT id from contractor-register fields. It
 * also covers mapping prefixes to ISO country codes, deriving the origin from the producer field,
 * and deciding when a dispatch lacks its partner id. Each table-driven case streams its inputs on
 * failure, so the failing row is named.
 */
#include "intrastat/rules_2022.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace intra::rules {
namespace {

TEST(Rules2022, ChosenByThePeriodsYear) {
  struct Case {
    long year;
    Rules rules;
  };
  // Only 22 through 99 select From2022. The year is read as two digits, so 100 and -1 fall back to
  // Classic, as do 0 through 21.
  const Case cases[] = {{0, Rules::Classic},    {4, Rules::Classic},    {21, Rules::Classic},
                        {22, Rules::From2022}, {26, Rules::From2022}, {99, Rules::From2022},
                        {100, Rules::Classic},  {-1, Rules::Classic}};
  for (const Case& c : cases) EXPECT_EQ(rules_for_period(c.year), c.rules) << c.year;
}

TEST(Rules2022, PartnerVatIdFromTheContractorRegister) {
  struct Case {
    bool found;
    const char* regon;
    const char* nip_kraj;
    const char* id;
  };
  // Blanks, dashes and dots are dropped and letters upper-cased before the prefix is compared. A
  // missing number or prefix, or an unfound contractor, yields QV999999999999. In the last row, DE
  // plus 24 digits is cut to 20 characters: DE and the first 18 digits.
  const Case cases[] = {
      {true, "123456789", "DE", "DE123456789"},         // prefix put in front
      {true, "DE123456789", "DE", "DE123456789"},       // typed with its prefix: not doubled
      {true, "de 123-456.789", "de", "DE123456789"},    // cleaned and upper-cased
      {true, "  12 34 56 789  ", "DE", "DE123456789"},  // a padded field
      {true, "094014298", "GR", "EL094014298"},         // Greece: the VAT prefix is EL
      {true, "GR094014298", "GR", "EL094014298"},       // typed with the ISO code
      {true, "EL094014298", "GR", "EL094014298"},
      {true, "el094014298", "EL", "EL094014298"},
      {true, "GR094014298", "EL", "EL094014298"},
      {true, "FR12345678901", "DE", "DEFR12345678901"},  // another country's beginning is the number's
      {true, "ATU12345678", "AT", "ATU12345678"},        // letters inside the number stay
      {true, "U12345678", "AT", "ATU12345678"},
      {true, "B01234567", "ES", "ESB01234567"},
      {true, "", "DE", "QV999999999999"},               // no number
      {true, " -./ ", "DE", "QV999999999999"},          // nothing left after cleaning
      {true, "123456789", "", "QV999999999999"},        // no prefix
      {true, "123456789", "  ", "QV999999999999"},
      {false, "123456789", "DE", "QV999999999999"},     // contractor not found
      {true, "\xa5\xa6 123", "CZ", "CZ123"},            // code page 852 letters are no ASCII letters
      {true, "123456789012345678901234", "DE", "DE123456789012345678"},  // cut to the field's 20
  };
  for (const Case& c : cases)
    EXPECT_EQ(partner_vat_id(c.found, c.regon, c.nip_kraj), c.id) << c.regon << " / " << c.nip_kraj;
}

TEST(Rules2022, PartnerCountryIsTheIsoCode) {
  EXPECT_EQ(partner_country("DE"), "DE");
  EXPECT_EQ(partner_country("de"), "DE");
  // EL, the VAT prefix, maps back to GR, and a blank code gives an empty string.
  EXPECT_EQ(partner_country("EL"), "GR");
  EXPECT_EQ(partner_country("el"), "GR");
  EXPECT_EQ(partner_country("GR"), "GR");
  EXPECT_EQ(partner_country("  "), "");
}

TEST(Rules2022, OriginFromTheProducer) {
  struct Case {
    const char* producent;
    const char* partner;
    bool dispatches;
    const char* origin;
  };
  // Two leading letters count as the origin only when they are an ISO code followed by the end or
  // a blank, dash or slash, so DEUTZ and CN1 do not count. Otherwise a dispatch gets QU and an
  // arrival gets the partner's country, with el turned into GR.
  const Case cases[] = {
      {"CN SHENZHEN", "DE", true, "CN"},   {"CN SHENZHEN", "DE", false, "CN"},
      {"cn", "DE", true, "CN"},            {"DE", "FR", true, "DE"},
      {"BOSCH", "DE", true, "QU"},         {"BOSCH", "DE", false, "DE"},
      {"", "DE", true, "QU"},              {"", "DE", false, "DE"},
      {"  ", "FR", false, "FR"},           {"X", "DE", true, "QU"},
      {"EL", "DE", true, "QU"},            {"XX LTD", "el", false, "GR"},
      {"DE-BERLIN", "FR", true, "DE"},     {"DEUTZ", "FR", true, "QU"},    // "BO", "DE": makers, not countries
      {"CN1", "DE", true, "QU"},           {"CN/HK", "DE", true, "CN"},
      {"GB", "DE", false, "GB"},           {"PL", "DE", true, "PL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(origin_country(c.producent, c.partner, c.dispatches), c.origin)
        << c.producent << " " << c.partner << " " << c.dispatches;
}

TEST(Rules2022, CountryCodes) {
  for (const char* code : {"AD", "CN", "DE", "GR", "PL", "US", "ZW", "BQ", "SS", "MZ"})
    EXPECT_TRUE(is_country_code(code)) << code;
  // Only upper-case two-letter ISO codes pass. Lower case is rejected, as are EL, UK and the codes
  // QU, QV and XI used elsewhere in these rules.
  for (const char* code : {"", "D", "DEU", "de", "EL", "UK", "QU", "QV", "XI", "ZZ", "AA", "  "})
    EXPECT_FALSE(is_country_code(code)) << code;
}

TEST(Rules2022, MemberStates) {
  const auto states = member_states();
  EXPECT_EQ(states.size(), 28u);
  const std::set<std::string_view> distinct(states.begin(), states.end());
  EXPECT_EQ(distinct.size(), 28u);
  for (std::string_view code : states) {
    // XI is one of the 28 members but is not an ISO code, so it is skipped here.
    if (code != "XI") {
      EXPECT_TRUE(is_country_code(code)) << code;
    }
  }
  for (const char* code : {"DE", "GR", "PL", "XI", "HR", "CY"}) EXPECT_TRUE(is_member_state(code)) << code;
  for (const char* code : {"EL", "GB", "CH", "NO", "UK", ""}) EXPECT_FALSE(is_member_state(code)) << code;
}

TEST(Rules2022, AMissingPartnerIdIsADispatchMatterFrom2022) {
  // Only From2022 with the second argument true reports a missing id. An all-blank 20-character
  // field counts as missing, while the QV placeholder counts as given.
  EXPECT_TRUE(partner_id_missing(Rules::From2022, true, ""));
  EXPECT_TRUE(partner_id_missing(Rules::From2022, true, "                    "));
  EXPECT_FALSE(partner_id_missing(Rules::From2022, true, "QV999999999999"));
  EXPECT_FALSE(partner_id_missing(Rules::From2022, false, ""));
  EXPECT_FALSE(partner_id_missing(Rules::Classic, true, ""));
}

}  // namespace
}  // namespace intra::rules
