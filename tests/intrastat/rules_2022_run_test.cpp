// The 2022 rules through the whole chain over small tables: collection,
// finishing, grouping and the file, for a period of 2026 and, over the same
// documents, for a period of 2021 (the classic rules).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "collection_fixture.h"
#include "declaration_fixture.h"
#include "intrastat/grouping.h"
#include "intrastat/mm_intrastat.h"
#include "intrastat/xml_intrastat.h"
#include "print/printer_output.h"
#include "print/report_routines.h"
#include "storage/table_operations.h"

namespace intra::testing {
namespace {

using Lines = std::vector<std::string>;

// Customers: two in Germany with tax numbers typed both ways, one in
// Germany without a tax number, one in Greece (prefix EL); a German
// supplier. Products: mugs made in China, brushes of a maker with no
// country in front, coffee from Brazil.
struct Rules2022RunTest : ::testing::Test, CollectionFixture {
  explicit Rules2022RunTest(const std::string& year = "26") : CollectionFixture(year) {
    DeclarationFixture::set_header("W");
    publics().set("M_RR", std::stoi(year));
    publics().set("M_MM", 12);
    stock({{"1", "KUBEK   ", "69120089", "CN Jingdezhen"},
           {"1", "SZCZOTKA", "96039099", "Wytwornia Nowak"},
           {"1", "KAWA    ", "09012100", "BR Santos"}});
    contractors("zo", 3,
                {{"K_DE1   ", "DE", "UE ", "811 234 567"},
                 {"K_DE2   ", "DE", "UE ", "de298765432"},
                 {"K_GR    ", "EL", "UE ", "094014298"},
                 {"K_NOTAX ", "DE", "UE ", ""}});
    contractors("zd", 103, {{"D_DE    ", "DE", "UE ", "DE114103379"}});
    reference_lists({}, {"69120089"});
    documents({{"S", "FV ", "1       ", "O", "K_DE1   ", "1", "KUBEK   ", 10, 100, "KUBEK"},
               {"S", "FV ", "2       ", "O", "K_DE2   ", "1", "KUBEK   ", 5, 50, "KUBEK"},
               {"S", "FV ", "3       ", "O", "K_DE1   ", "1", "KUBEK   ", 2, 20, "KUBEK"},
               {"S", "FV ", "4       ", "O", "K_GR    ", "1", "SZCZOTKA", 3, 30, "SZCZOTKA"},
               {"S", "FV ", "5       ", "O", "K_NOTAX ", "1", "KAWA    ", 4, 40, "KAWA"},
               {"Z", "PZ ", "6       ", "D", "D_DE    ", "1", "KUBEK   ", 7, 70, "KUBEK"},
               {"Z", "PZ ", "7       ", "D", "D_DE    ", "1", "SZCZOTKA", 1, 10, "SZCZOTKA"}},
              {});
  }

  // The run from the collection to the file, as INTRASTAT makes it.
  std::string declare(const std::string& type) {
    publics().set("M_TYP", type);
    EXPECT_TRUE(MM_INTRASTAT()) << message_row();
    finish_items();
    EXPECT_TRUE(group_items()) << message_row();
    const std::string name = declaration_file_name();
    {
      ReportRedirection into_file(name, files);
      EXPECT_TRUE(into_file.opened());
      XML_INTRASTAT();
    }
    const std::string command = "xmllint --noout '" + disk.resolve(name).string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << name << " is not well-formed";
    return bytes(name);
  }
  // "KODTOWARU W P ID" of every position in table order.
  Lines positions() {
    Lines out;
    WorkArea& euro = area(92);
    for (euro.go_top(); !euro.eof(); euro.skip()) {
      out.push_back(euro.get("KODTOWARU").text() + " " + euro.get("KODKRAJU_W").text() + " " +
                    euro.get("KODKRAJU_P").text() + " " + DeclarationFixture::pad(euro.get("ID_KONTR").text(), 14));
    }
    return out;
  }
};

TEST_F(Rules2022RunTest, DispatchesCarryTheOriginAndThePartnersVatId) {
  const std::string file = declare("W");
  // Ascending by code, partner, origin, nature, id: the two German
  // customers of the mugs stay two positions, one per VAT id; the coffee's
  // customer has no tax number; the Greek id has the prefix EL while the
  // country stays GR; the brushes' origin is not known.
  EXPECT_EQ(positions(), (Lines{"09012100 DE BR QV999999999999", "69120089 DE CN DE298765432   ",
                                "69120089 DE CN DE811234567   ", "96039099 GR QU EL094014298   "}));
  EXPECT_EQ(file, DeclarationFixture::expected("dispatch_2022.xml"));
}

TEST_F(Rules2022RunTest, ArrivalsDeclareTheTrueOrigin) {
  const std::string file = declare("P");
  // From DE of Chinese origin; the brushes' origin falls back to the partner.
  EXPECT_EQ(positions(), (Lines{"69120089 DE CN               ", "96039099 DE DE               "}));
  EXPECT_NE(file.find("OpisTowaru=\"KUBEK\" KrajPrzeznaczeniaWysylki=\"DE\"\r\n"
                      "            RodzajTransakcji=\"11\" KodTowarowy=\"69120089\" KrajPochodzenia=\"CN\"\r\n"),
            std::string::npos);
  EXPECT_EQ(file.find("IdKontrahenta"), std::string::npos);
  EXPECT_EQ(file, DeclarationFixture::expected("arrival_2022.xml"));
}

// The same documents declared for December 2021: the classic rules.
struct ClassicRunTest : Rules2022RunTest {
  ClassicRunTest() : Rules2022RunTest("21") {}
};

TEST_F(ClassicRunTest, APeriodOf2021KeepsTheClassicItemsAndFile) {
  const std::string file = declare("W");
  // One position per code and partner country; no origin, no VAT id.
  EXPECT_EQ(positions(), (Lines{"09012100 DE" + std::string(18, ' '), "69120089 DE" + std::string(18, ' '),
                                "96039099 EL" + std::string(18, ' ')}));
  EXPECT_EQ(file.find("IdKontrahenta"), std::string::npos);
  EXPECT_EQ(file.find("KrajPochodzenia"), std::string::npos);
  EXPECT_NE(file.find("            RodzajTransakcji=\"11\" KodTowarowy=\"69120089\" MasaNetto=\"17\"\r\n"
                      "            IloscUzupelniajacaJm=\"17\" WartoscFaktury=\"170\" />\r\n"),
            std::string::npos);
  // The tables have the new structure in every period, the id blank.
  EXPECT_GT(area(92).field_pos("ID_KONTR"), 0);
}

}  // namespace
}  // namespace intra::testing
