// The demo database: opened as a workstation's start-up opens it, and
// collected into declaration items.
#include "intrastat/demo_database.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "database/database_fixture.h"
#include "database/index_catalogue.h"
#include "database/init_dbf.h"
#include "intrastat/demo_parts.h"
#include "intrastat/mm_intrastat.h"
#include "intrastat/rules_2022.h"
#include "runtime/public_variables.h"
#include "runtime/cp852.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Each test starts from a fresh demo database: the publics hold only STACJA 1 and an empty WWW,
// make_demo_database builds the files from DemoSettings{3, 2026, 400`}`, and INIT_DBF opens them
// as a start-up would. After these settings, the first test finds HH of 26\03 and 400 records in
// dow.
struct DemoDatabaseTest : ::testing::Test, testing::DatabaseFixture {
  void SetUp() override {
    publics().clear();
    publics().set("STACJA", Value(1));
    publics().set("WWW", Value(""));
    std::string error;
    ASSERT_TRUE(make_demo_database(DemoSettings{3, 2026, 400}, error)) << error;
    // A failed start-up reports the text of screen row 17.
    ASSERT_TRUE(INIT_DBF()) << con.screen().row_text(17);
  }
  // Sets the period values the collection reads for the given type: month 3 and the two-digit year
  // 26 (matching HH), with M_RD blank and M_KIER "UE ". It must run before MM_INTRASTAT.
  void declare(const char* type) {
    publics().set("M_TYP", Value(type));
    publics().set("M_MM", Value(3));
    publics().set("M_RR", Value(26));
    publics().set("M_RD", Value(""));
    publics().set("M_KIER", Value("UE "));
  }
};

TEST_F(DemoDatabaseTest, TheStartUpOpensEveryTableOfTheMonth) {
  EXPECT_EQ(publics().text("HH"), "26\\03");
  EXPECT_EQ(area("dow").lastrec(), 400u);
  // NODB is stored in code page 852. Converted to UTF-8, it must start with the company name;
  // rfind(..., 0) == 0 tests only a prefix, so padding after the name is allowed.
  EXPECT_EQ(cp852_to_utf8(area("firma").get("NODB").text()).rfind("Hurtownia Mak & Syn Łódź", 0), 0u);
  for (const char* alias : {"as", "zo", "zd", "zp", "zf", "dow", "dowod", "fa_N", "fa_nx", "slow", "pk"}) {
    EXPECT_GT(area(alias).index_count(), 0u) << alias;
  }
  EXPECT_TRUE(files.exists("intra\\kody_cn.dbf"));
  EXPECT_TRUE(files.exists("intra\\isztar.dbf"));
}

TEST_F(DemoDatabaseTest, DispatchesAndArrivalsCollectIntoEuropeanItems) {
  std::set<std::string> codes;
  for (const demo::Product& p : demo::products()) codes.insert(p.code);
  for (const char* type : {"W", "P"}) {
    declare(type);
    ASSERT_TRUE(MM_INTRASTAT()) << con.screen().row_text(17);
    finish_items();
    WorkArea& items = area(92);
    long count = 0;
    double value = 0;
    const bool dispatches = std::string(type) == "W";
    std::set<std::string> origins, ids, german_ids;
    for (items.go_top(); !items.eof(); items.skip(), ++count) {
      const std::string partner = items.get("KODKRAJU_W").text();
      // Whichever direction is declared, every collected partner country is a member state, and it
      // is never PL or blank.
      EXPECT_TRUE(partner != "PL" && partner != "  ") << type << " " << partner;
      EXPECT_TRUE(rules::is_member_state(partner)) << partner;
      EXPECT_TRUE(codes.count(items.get("KODTOWARU").text())) << items.get("INDEKS").text();
      origins.insert(items.get("KODKRAJU_P").text());
      const std::string id = items.get("ID_KONTR").text();
      ids.insert(id);
      if (partner == "DE") german_ids.insert(id);
      value += items.get("WARTOSC").number();
    }
    EXPECT_GT(count, 5) << type;
    EXPECT_GT(value, 0) << type;
    // The 2022 rules on the demo data: every item has its origin; the
    // product without a country in PRODUCENT declares QU when dispatched.
    EXPECT_EQ(origins.count("  "), 0u) << type;
    EXPECT_TRUE(origins.count("CN")) << type;
    // Dispatches carry the customers' VAT ids. Arrivals leave ID_KONTR as 20 blanks on every item
    // and never use QU as the origin.
    if (dispatches) {
      EXPECT_TRUE(origins.count("QU"));
      // Three German customers: two numbers and one without any.
      EXPECT_EQ(german_ids, (std::set<std::string>{"DE298765432         ", "DE811234567         ",
                                                    "QV999999999999      "}));
      EXPECT_TRUE(ids.count("EL094014298         "));
      EXPECT_TRUE(ids.count("ATU12345678         "));
    } else {
      EXPECT_EQ(origins.count("QU"), 0u);
      EXPECT_EQ(ids, (std::set<std::string>{std::string(20, ' ')}));
    }
  }
}

}  // namespace
}  // namespace intra
