#include "intrastat/scal_intrastat.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "declaration_fixture.h"
#include "intrastat/xml_intrastat.h"
#include "print/report_routines.h"
#include "screen/key_codes.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra::testing {
namespace {

using Column = std::vector<std::string>;

struct ScalIntrastatTest : ::testing::Test, DeclarationFixture {
  ScalIntrastatTest() {
    register_intrastat_reports();
    std::filesystem::create_directories(tmp.path() / "inny" / "intra");
    make_items("intra\\euro_01", {
                                     {"A001", "KAWA", "09011100", 10, 0, 150, "DE", ""},
                                     {"A005", "HERBATA", "09023000", 2, 0, 40, "DE", ""},
                                 });
    open_declaration("intra\\euro_01");
  }
  ~ScalIntrastatTest() override { register_report_routine(kIstReportName, {}); }

  // Types the other installation's directory over the proposed one.
  void answer_directory(const std::string& directory) {
    press({key::kHome, key::kCtrlY});
    press_text(directory);
    press({key::kEnter});
  }
};

TEST_F(ScalIntrastatTest, MergingWithAnEmptyTableKeepsThePositionsAndWritesTheFileAgain) {
  make_items("inny\\intra\\euro_01", {});
  answer_directory("inny");
  press({key::kEsc});  // leaves the viewer
  EXPECT_TRUE(SCAL_INTRASTAT());
  EXPECT_EQ(screen_row(10).substr(0, 20), "Gdzie jest inny VAT:");
  EXPECT_TRUE(FILE_X("intra\\euro_sc.dbf", files));
  EXPECT_TRUE(FILE_X("inny\\intra\\euro_01.ntx", files));
  EXPECT_EQ(column("WARTOSC"), (Column{"150", "40"}));
  EXPECT_EQ(publics().number("L_II"), 2);
  const std::string file = bytes("intr_W03.xml");
  EXPECT_NE(file.find("LacznaWartoscFaktur=\"190\""), std::string::npos);
  EXPECT_NE(file.find("PozId=\"2\""), std::string::npos);
}

TEST_F(ScalIntrastatTest, TheOtherInstallationsPositionsJoinOurs) {
  make_items("inny\\intra\\euro_01", {
                                          {"X001", "KAWA INNA", "09011100", 5, 0, 50, "DE", ""},
                                          {"X002", "SRUBY", "73181500", 3, 100, 30, "FR", "PL"},
                                      });
  answer_directory("inny");
  press({key::kEsc});
  EXPECT_TRUE(SCAL_INTRASTAT());
  EXPECT_EQ(column("KODTOWARU"), (Column{"09011100", "09023000", "73181500"}));
  EXPECT_EQ(column("NAZWA"), (Column{"KAWA", "HERBATA", "SRUBY"}));
  EXPECT_EQ(column("WARTOSC"), (Column{"200", "40", "30"}));
  EXPECT_EQ(publics().number("M_WARTOSC"), 270);
  EXPECT_EQ(publics().number("L_II"), 3);
  // A merged dispatch position may bring its origin from the other side.
  EXPECT_NE(bytes("intr_W03.xml").find("RodzajTransakcji=\"11\" KrajPochodzenia=\"PL\" KodTowarowy=\"73181500\""),
            std::string::npos);
  EXPECT_TRUE(parses_as_xml("intr_W03.xml"));
}

// Since 2022 a dispatch position names its partner's VAT id. Our
// positions carry theirs; the other installation's table of the older
// structure (no ID_KONTR) merges by field name, and its positions, which
// have no id, are said in the message window, never passed over.
TEST_F(ScalIntrastatTest, APositionMergedWithoutItsVatIdIsReported) {
  publics().set("M_RR", 26);
  DBSELECTAREA(92);
  DBCLOSEAREA();
  make_items("intra\\euro_01", {{"A001", "KAWA", "09011100", 10, 0, 150, "DE", "BR", "1", "DE811234567"}});
  open_declaration("intra\\euro_01");
  make_items("inny\\intra\\euro_01", {{"X002", "SRUBY", "73181500", 3, 0, 30, "FR", "PL"}},
             /*older_structure=*/true);
  answer_directory("inny");
  press({key::kEsc, key::kEsc});  // the first one ends the message's wait, the second leaves the viewer
  EXPECT_TRUE(SCAL_INTRASTAT());
  EXPECT_EQ(column("ID_KONTR"), (Column{"DE811234567", ""}));
  EXPECT_TRUE(was_shown("Brak ID kontrahenta: towar 1X002"));
  const std::string file = bytes("intr_W03.xml");
  EXPECT_NE(file.find("KrajPochodzenia=\"BR\" IdKontrahenta=\"DE811234567\""), std::string::npos);
  EXPECT_NE(file.find("KrajPochodzenia=\"PL\" IdKontrahenta=\"\""), std::string::npos);
  EXPECT_TRUE(parses_as_xml("intr_W03.xml"));
}

TEST_F(ScalIntrastatTest, AMissingOtherTableIsNamedAndNothingChanges) {
  answer_directory("brak");
  EXPECT_FALSE(SCAL_INTRASTAT());  // a merge that could not happen is no success
  EXPECT_NE(screen_row(17).find("Brak brak\\intra\\euro_01.dbf"), std::string::npos);
  EXPECT_FALSE(FILE_X("intr_W03.xml", files));
  EXPECT_EQ(column("WARTOSC"), (Column{"150", "40"}));
  EXPECT_FALSE(FILE_X("intra\\euro_sc.dbf", files));
}

TEST_F(ScalIntrastatTest, EscOnTheDirectoryQuestionMergesNothing) {
  make_items("inny\\intra\\euro_01", {{"X001", "KAWA INNA", "09011100", 5, 0, 50, "DE", ""}});
  press({key::kEsc});
  EXPECT_TRUE(SCAL_INTRASTAT());
  EXPECT_FALSE(FILE_X("intra\\euro_sc.dbf", files));
  EXPECT_EQ(column("WARTOSC"), (Column{"150", "40"}));
  EXPECT_FALSE(publics().exists("M_VAT"));
}

}  // namespace
}  // namespace intra::testing
