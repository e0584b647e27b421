// The delivery-note import WZ_WIDNAR and its text and date rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auxiliary_fixture.h"
#include "database/aux_delivery_note_text.h"
#include "database/auxiliary_steps.h"
#include "database/structure_string.h"
#include "database/structures.h"
#include "database/tworz.h"

namespace intra {
namespace {

// LAT_MAZ turns each letter, capital or small, into the same capital. So the nine capitals and the
// nine small letters give the nine-byte capital string twice.
TEST(DeliveryNoteTextTest, PolishLettersBecomeMazoviaCapitalsOnce) {
  // Ą Ć Ę Ł Ń Ó Ś Ż Ź in code page 852, capitals then small letters.
  const std::string cp852 = "\xA4\x8F\xA8\x9D\xE3\xE0\x97\xBD\x8D\xA5\x86\xA9\x88\xE4\xA2\x98\xBE\xAB";
  const std::string mazovia = "\x8F\x95\x90\x9C\xA5\xA3\x98\xA1\xA0";
  EXPECT_EQ(LAT_MAZ(cp852), mazovia + mazovia);
  // import_text also upper-cases the plain ASCII letters around the converted ones.
  EXPECT_EQ(import_text("ul. \x9D\xA5kowa 5"), "UL. \x9C\x8FKOWA 5");
  // A byte outside the listed letters passes through unchanged, as does plain ASCII.
  EXPECT_EQ(LAT_MAZ("ABC \x81"), "ABC \x81");
}

// delivery_note_date keeps today when it falls in the month named by HH. A later day is pulled
// back to that month's last day, and an earlier one goes forward to its first. For example, a June
// today with HH 24\05 gives day 31 of May. A year of 99 is read as 1999, and an HH that is not
// numeric leaves today as it is.
TEST(DeliveryNoteTextTest, TheDocumentDateFollowsTheMonthDirectory) {
  const struct {
    Date today;
    const char* hh;
    Date expected;
  } cases[] = {
      {Date::from_ymd(2024, 5, 17), "24\\05", Date::from_ymd(2024, 5, 17)},
      {Date::from_ymd(2024, 6, 2), "24\\05", Date::from_ymd(2024, 5, 31)},
      {Date::from_ymd(2024, 4, 30), "24\\05", Date::from_ymd(2024, 5, 1)},
      {Date::from_ymd(2024, 3, 1), "24\\02", Date::from_ymd(2024, 2, 29)},
      {Date::from_ymd(2023, 3, 1), "23\\02", Date::from_ymd(2023, 2, 28)},
      {Date::from_ymd(2024, 3, 1), "99\\11", Date::from_ymd(1999, 11, 30)},
      {Date::from_ymd(2024, 3, 1), "xx\\yy", Date::from_ymd(2024, 3, 1)},
  };
  // Streaming hh names the case that failed.
  for (const auto& c : cases) EXPECT_EQ(delivery_note_date(c.today, c.hh), c.expected) << c.hh;
  // K_MIES_FK gives the days of a month. 2000 is a leap year as a multiple of 400, 2100 is not as
  // a multiple of 100 only, and April has 30.
  EXPECT_EQ(K_MIES_FK(2, 2000), 29);
  EXPECT_EQ(K_MIES_FK(2, 2100), 28);
  EXPECT_EQ(K_MIES_FK(4, 2024), 30);
}

// Each test starts with the company record in area 1 and the month tables of 24\05 open and
// indexed. One stock item is already present.
struct DeliveryNoteImportTest : ::testing::Test, testing::AuxiliaryFixture {
  // The predicate answers false for every name, so each structure comes out the same in every
  // test.
  StructureConditions conditions{[](std::string_view) { return false; }};

  void SetUp() override {
    // The first word of the company name becomes the customer code of a document whose header is
    // missing.
    table("firma", {{"NODB", 'C', 50, 0}, {"NODB1", 'C', 50, 0}, {"NODB2", 'C', 50, 0}, {"UODB", 'C', 25, 0}},
          {{Value("GRETOLA SP. Z O.O.")}});
    ASSERT_TRUE(use_area(1, "firma", "firma"));
    month_table(2, "as", as_structure(conditions), "mag+indeks");
    month_table(3, "zo", zo_structure(conditions), "odb");
    month_table(5, "dow", dow_structure(conditions), "rd+nrd+lp");
    // RECNO() in the key keeps records with equal rd+nrd in append order.
    month_table(6, "dowod", dowod_structure(conditions), "rd+nrd+STR(RECNO(),6)");
    month_table(9, "slow", slow_structure(conditions), "rd");
    // An item already in stock.
    DBSELECTAREA("as");
    // A1 sits in warehouse 1 with CENA0 4.00 and 10 in stock. The first test's line a1 matches it
    // after upper-casing, so it takes this name and CENA0, and its quantity drops by 2.
    ASSERT_TRUE(DBAPPEND());
    FIELDPUT("MAG", Value("1"));
    FIELDPUT("INDEKS", Value("A1"));
    FIELDPUT("NAZWA", Value("STOCK NAME"));
    FIELDPUT("CENA0", Value(4.0));
    FIELDPUT("ILOSC", Value(10.0));
    // DBUNLOCK releases what this area holds before the import writes to the table.
    DBUNLOCK();
  }
  // Selects area n first, because DBUSEAREA opens into the selected area.
  bool use_area(int n, const std::string& file, const std::string& alias) {
    DBSELECTAREA(n);
    return DBUSEAREA(file, alias, true);
  }
  // The order matters. TWORZ makes the file from the structure string, and the area must be open
  // before DBCREATEINDEX builds its index. The path puts every table in the month directory 24\05.
  void month_table(int n, const std::string& name, const std::vector<FieldSpec>& fields, const std::string& key) {
    const std::string path = "24\\05\\" + name;
    ASSERT_TRUE(TWORZ(structure_string(path, fields)));
    ASSERT_TRUE(use_area(n, path, name));
    ASSERT_TRUE(DBCREATEINDEX(path, key));
  }
  // wz0 holds document headers keyed by ID and wz1 holds their lines, tied back by ID0. Both are
  // written anew on each call, so an empty vector leaves a table with no records.
  void write_imports(const std::vector<std::vector<Value>>& headers, const std::vector<std::vector<Value>>& lines) {
    table("wz0",
          {{"ID", 'N', 10, 0}, {"PLN", 'N', 10, 4}, {"WALUTA", 'C', 3, 0}, {"N1", 'C', 40, 0}, {"N2", 'C', 40, 0},
           {"KOD", 'C', 6, 0}, {"MIASTO", 'C', 20, 0}, {"ULICA", 'C', 25, 0}, {"NIP", 'C', 13, 0},
           {"ID_KH", 'C', 8, 0}},
          headers);
    table("wz1",
          {{"ID0", 'N', 10, 0}, {"INDEKS", 'C', 8, 0}, {"MAG", 'C', 1, 0}, {"NAZWA", 'C', 30, 0},
           {"ILOSC", 'N', 10, 3}, {"CENA", 'N', 12, 2}, {"RABAT", 'N', 6, 2}},
          lines);
  }
  // Field values of the visible records of an open area in its order.
  std::vector<std::string> values(const std::string& alias, const std::string& field) {
    std::vector<std::string> out;
    DBSELECTAREA(alias);
    // The walk follows the area's controlling index, so values come in key order, not append
    // order.
    for (DBGOTOP(); !EOF_(); DBSKIP()) out.push_back(text_of(FIELDGET(field)));
    return out;
  }
};

TEST_F(DeliveryNoteImportTest, HeadersAndLinesBecomeDocumentsWithTheirItemsAndCustomers) {
  write_imports({{Value(15), Value(1.0), Value("PLN"), Value("sklep \x9D\xA5ka"), Value("filia"), Value("00-950"),
                  Value("warszawa"), Value("ul. polna 1"), Value("5261040828"), Value("k100")}},
                {{Value(15), Value("a1"), Value("1"), Value("towar a"), Value(2.0), Value(10.0), Value(10.0)},
                 {Value(15), Value("b2"), Value("7"), Value("towar b"), Value(3.0), Value(5.0), Value(0.0)}});
  // Line a1 at 10.00 less 10 % gives CENA_N 9.00, so NETTO is 2 × 9.00 + 3 × 5.00 = 33.00.
  WZ_WIDNAR();

  // NRD is the header ID right-aligned in eight characters.
  EXPECT_EQ(values("dowod", "NRD"), std::vector<std::string>{"      15"});
  // Customer fields take the header text after LAT_MAZ and upper-casing.
  EXPECT_EQ(values("dowod", "NODB"), std::vector<std::string>{"SKLEP \x9C\x8FKA"});
  EXPECT_EQ(values("dowod", "ODB"), std::vector<std::string>{"K100"});
  EXPECT_EQ(values("dowod", "MODB"), std::vector<std::string>{"WARSZAWA"});
  EXPECT_EQ(values("dowod", "DATA"), std::vector<std::string>{"17.05.2024"});
  // The first line's warehouse "1" is set; 2 x 4.00 at the stock's CENA0 and 2 x 9.00 + 3 x 5.00 net.
  EXPECT_EQ(values("dowod", "WARTOSC0"), std::vector<std::string>{"8.00"});
  EXPECT_EQ(values("dowod", "NETTO"), std::vector<std::string>{"33.00"});
  EXPECT_EQ(values("zo", "ODB"), std::vector<std::string>{"K100"});
  EXPECT_EQ(values("zo", "NODB"), std::vector<std::string>{"SKLEP \x9C\x8FKA"});
  EXPECT_EQ(values("slow", "RD"), std::vector<std::string>{"WZ"});
  EXPECT_EQ(values("slow", "NRD"), std::vector<std::string>{"15.00"});

  EXPECT_EQ(values("dow", "LP"), (std::vector<std::string>{"  1", "  2"}));
  EXPECT_EQ(values("dow", "CENA_N"), (std::vector<std::string>{"9.00", "5.00"}));
  EXPECT_EQ(values("dow", "MAG"), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(values("dow", "NAZWA"), (std::vector<std::string>{"STOCK NAME", "TOWAR B"}));
  EXPECT_EQ(values("dow", "JM"), (std::vector<std::string>{"SZT", "SZT"}));
  EXPECT_EQ(values("dow", "ODB"), (std::vector<std::string>{"K100", "K100"}));
  EXPECT_EQ(values("dow", "CENA0"), (std::vector<std::string>{"4.00", "0.00"}));
  // B2 was added to stock at the line's price, 23 % on top.
  EXPECT_EQ(values("as", "INDEKS"), (std::vector<std::string>{"A1", "B2"}));
  // A1's 10 falls by the 2 sold to 8. The new B2 starts at 0 and goes to -3.
  EXPECT_EQ(values("as", "ILOSC"), (std::vector<std::string>{"8.00", "-3.00"}));
  EXPECT_EQ(values("as", "B_R_I"), (std::vector<std::string>{"2.00", "3.00"}));
  // 5.00 × 1.23 = 6.15.
  EXPECT_EQ(values("as", "CENA2"), (std::vector<std::string>{"0.00", "6.15"}));
  // The existing A1 keeps its empty PODATEK0; only the new item gets a rate.
  EXPECT_EQ(values("as", "PODATEK0"), (std::vector<std::string>{"", "23"}));

  // The import files are emptied after the run, so a later call starts from nothing.
  EXPECT_EQ(records("wz0"), 0u);
  EXPECT_EQ(records("wz1"), 0u);
}

TEST_F(DeliveryNoteImportTest, LinesOfAKnownDocumentRaiseItAndARepeatedFileAddsNothing) {
  write_imports({{Value(15), Value(1.0), Value("PLN"), Value("A"), Value(""), Value(""), Value(""), Value(""),
                  Value(""), Value("")}},
                {{Value(15), Value("A1"), Value("1"), Value("X"), Value(1.0), Value(2.0), Value(0.0)}});
  // The first run makes document 15 with one line.
  WZ_WIDNAR();
  const auto lines = [&] {
    return std::vector<Value>{Value(15), Value("A1"), Value("1"), Value("X"), Value(1.0), Value(2.0), Value(0.0)};
  };
  // The same line again and a second one: only the second is new.
  write_imports({}, {lines(), {Value(15), Value("A1"), Value("0"), Value("X"), Value(5.0), Value(3.0), Value(0.0)}});
  WZ_WIDNAR();
  EXPECT_EQ(values("dow", "LP"), (std::vector<std::string>{"  1", "  2"}));
  // There is still a single document for ID 15.
  EXPECT_EQ(values("dowod", "NRD").size(), 1u);
  // The second line's warehouse "0" does not touch the header's values.
  EXPECT_EQ(values("dowod", "NETTO"), std::vector<std::string>{"2.00"});
  // Warehouse "0" is an item of its own.
  EXPECT_EQ(values("as", "MAG"), (std::vector<std::string>{"0", "1"}));
  // Sorted by mag+indeks, warehouse 0 comes first: its A1 starts at 0 and loses 5. Warehouse 1's
  // A1 went from 10 to 9 in the first run.
  EXPECT_EQ(values("as", "ILOSC"), (std::vector<std::string>{"-5.00", "9.00"}));
  // The same files once more change nothing at all.
  write_imports({{Value(15), Value(1.0), Value("PLN"), Value("A"), Value(""), Value(""), Value(""), Value(""),
                  Value(""), Value("")}},
                {lines()});
  // The header and the line are both known, so nothing is appended and no stock moves.
  WZ_WIDNAR();
  EXPECT_EQ(values("dow", "LP").size(), 2u);
  EXPECT_EQ(values("dowod", "NETTO"), std::vector<std::string>{"2.00"});
  EXPECT_EQ(values("as", "ILOSC"), (std::vector<std::string>{"-5.00", "9.00"}));
}

TEST_F(DeliveryNoteImportTest, ALineWithoutItsHeaderGetsADocumentOfTheSupplier) {
  // ID0 7 has no header in wz0.
  write_imports({}, {{Value(7), Value("A1"), Value("1"), Value("X"), Value(1.0), Value(2.0), Value(0.0)}});
  WZ_WIDNAR();
  EXPECT_EQ(values("dowod", "NRD"), std::vector<std::string>{"       7"});
  // The code is the company name's first word, and the same code reaches zo and the line.
  EXPECT_EQ(values("dowod", "ODB"), std::vector<std::string>{"GRETOLA"});
  EXPECT_EQ(values("zo", "ODB"), std::vector<std::string>{"GRETOLA"});
  EXPECT_EQ(values("dow", "ODB"), std::vector<std::string>{"GRETOLA"});
}

TEST_F(DeliveryNoteImportTest, OtherCompaniesAndABusyImportFileAreLeftAlone) {
  write_imports({{Value(15)}}, {});
  // Another station holds wz0, so dowod stays empty, but the kind WZ is still added to slow.
  auto other = other_station("wz0", true);
  WZ_WIDNAR();
  EXPECT_TRUE(values("dowod", "NRD").empty());
  EXPECT_EQ(values("slow", "RD"), std::vector<std::string>{"WZ"});
  // Releasing the hold frees wz0.
  other.reset();
  DBSELECTAREA("firma");
  // With the company area closed, the import leaves wz0's record in place.
  DBCLOSEAREA();
  WZ_WIDNAR();
  EXPECT_EQ(records("wz0"), 1u);
}

}  // namespace
}  // namespace intra
