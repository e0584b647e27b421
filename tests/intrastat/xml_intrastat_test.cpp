/*
 * Drives XML_INTRASTAT over declaration tables built by the fixture. It compares the written file
 * with stored expected files or searches it for attributes. Tests first set the public variables
 * the header reads (period, totals, names). They then check that the result parses as XML, that
 * offending bytes are dropped and reported, and that the table is left in the stated state.
 */
#include "intrastat/xml_intrastat.h"

#include <gtest/gtest.h>

#include "declaration_fixture.h"
#include "print/printer_output.h"
#include "print/report_routines.h"
#include "storage/table_operations.h"

namespace intra::testing {
namespace {

struct XmlIntrastatTest : ::testing::Test, DeclarationFixture {
  // The declaration file XML_INTRASTAT writes over the table in area 92.
  std::string write_file(const std::string& name = "intr_W03.xml") {
    {
      // The redirection lives in its own block, so its destructor ends the output and closes the
      // file before the bytes are read back.
      ReportRedirection into_file(name, files);
      EXPECT_TRUE(into_file.opened());
      XML_INTRASTAT();
    }
    return bytes(name);
  }
};

TEST_F(XmlIntrastatTest, ClassicDispatchDeclarationByteForByte) {
  make_items("intra\\euro_01", {
                                   {"A001", "KAWA ZIARNISTA 1KG", "09011100", 120, 0, 4500, "DE", ""},
                                   {"A002", "HERBATA \"EXPRESS\" 100/2G", "09023000", 30, 300, 150, "FR", ""},
                                   {"RABAT01", "RABAT", "", 0, 1, -50, "DE", ""},
                                   {"A003", "CUKIER", "17019910", 5, 0, 0, "DE", ""},
                                   {"A004", "KOREKTA \xbdUBR\xe0WKA", "22089045", 0, 0, -120, "CZ", "PL"},
                               });
  open_declaration("intra\\euro_01");
  // 4530 is 4500 + 150 - 120. The header total already leaves out the discount's -50, which the
  // writing zeroes in the table.
  publics().set("M_WARTOSC", 4530);
  publics().set("L_II", 3);

  EXPECT_EQ(write_file(), expected("dispatch.xml"));
  EXPECT_TRUE(parses_as_xml("intr_W03.xml"));
  // The discount position lost its quantity and value on the way; the
  // table is on its first record again.
  EXPECT_EQ(column("ILOSC"), (std::vector<std::string>{"0", "300", "0", "0", "0"}));
  EXPECT_EQ(column("WARTOSC"), (std::vector<std::string>{"4500", "150", "0", "0", "-120"}));
}

TEST_F(XmlIntrastatTest, ClassicArrivalDeclarationByteForByte) {
  // P makes an arrival. With period 21/12 the classic rules apply, and the file is named
  // intr_P12.xml.
  set_header("P");
  publics().set("M_NRWLASNY", std::string(13, ' '));
  publics().set("M_REGON", std::string(13, ' '));
  publics().set("M_RR", 21);
  publics().set("M_MM", 12);
  publics().set("M_NR_ZG", 2);
  make_items("intra\\euro_01", {
                                   {"A001", "KAWA", "09011100", 60, 0, 2000, "DE", "CN"},
                                   {"B001", "\x97RUBY <M6>", "73181500", 10, 1000, 300, "", "IT"},
                                   {"B002", "WKRETY", "73181500", 4, 0, 0, "DE", "DE"},
                               });
  open_declaration("intra\\euro_01");
  publics().set("M_WARTOSC", 2300);
  publics().set("L_II", 2);

  EXPECT_EQ(write_file("intr_P12.xml"), expected("arrival.xml"));
  EXPECT_TRUE(parses_as_xml("intr_P12.xml"));
}

TEST_F(XmlIntrastatTest, NoPositionsGiveTheHeaderAndTheFooterOnly) {
  make_items("intra\\euro_01", {});
  open_declaration("intra\\euro_01");
  const std::string file = write_file();
  EXPECT_NE(file.find("LacznaWartoscFaktur=\"0\""), std::string::npos);
  EXPECT_NE(file.find("LacznaLiczbaPozycji=\"0\""), std::string::npos);
  EXPECT_EQ(file.find("<Towar"), std::string::npos);
  // The file ends with the closing tag and CR LF, which are the last 8 bytes.
  EXPECT_EQ(file.substr(file.size() - 8), "</IST>\r\n");
  EXPECT_TRUE(parses_as_xml("intr_W03.xml"));
}

TEST_F(XmlIntrastatTest, MarkupCharactersInEveryTextStayValid) {
  make_items("intra\\euro_01", {{"A001", "A&B", "09011100", 1, 0, 10, "DE", ""}});
  open_declaration("intra\\euro_01");
  publics().set("M_NODB", "\"<NAJLEPSZA>\" & SYN");
  publics().set("M_UODB", "A&B");
  publics().set("M_WYP_NAZ", "O'BRIEN & CO");
  publics().set("M_EMAIL", "a&b@x.pl");
  const std::string file = write_file();
  EXPECT_NE(file.find("Nazwa=\"&quot;&lt;NAJLEPSZA&gt;&quot; &amp; SYN\""), std::string::npos);
  EXPECT_NE(file.find("NazwiskoImie=\"O'BRIEN &amp; CO\""), std::string::npos);
  EXPECT_NE(file.find("Email=\"a&amp;b@x.pl\""), std::string::npos);
  // In the goods description the ampersand is removed, while header texts escape it. The
  // apostrophe stays in both.
  EXPECT_NE(file.find("OpisTowaru=\"AB\""), std::string::npos);  // removed there, not escaped
  EXPECT_TRUE(parses_as_xml("intr_W03.xml"));
}

// Control bytes in the tables' texts never reach the file; the message
// window names the first record that had them.
TEST_F(XmlIntrastatTest, ControlBytesAreLeftOutAndTheRecordNamed) {
  // One classic year and one From2022 year are run. The area is closed at the end of each pass so
  // the next pass can reopen the table.
  for (const int year : {21, 26}) {
    publics().set("M_RR", year);
    make_items("intra\\euro_01", {{"A001", "KAWA", "09011100", 1, 0, 10, "DE", "BR"},
                                    {"A002", std::string("HERBATA\x01\x1b ZIELONA\tX"), "09023000", 1, 0, 10,
                                     "DE", "CN"}});
    open_declaration("intra\\euro_01");
    const std::string file = write_file();
    // The two control bytes vanish and the tab becomes a blank.
    EXPECT_NE(file.find("OpisTowaru=\"HERBATA ZIELONA X\""), std::string::npos) << year;
    EXPECT_TRUE(parses_as_xml("intr_W03.xml")) << year;
    EXPECT_TRUE(was_shown("Usunieto znaki sterujace: towar 1A002")) << year;
    DBCLOSEAREA();
  }
}

TEST_F(XmlIntrastatTest, AControlByteInTheCompanysNameIsLeftOut) {
  make_items("intra\\euro_01", {{"A001", "KAWA", "09011100", 1, 0, 10, "DE", ""}});
  open_declaration("intra\\euro_01");
  // The length 11 is given explicitly so that the NUL inside the literal is kept.
  publics().set("M_NODB", std::string("HURT\0SKLEP\x07", 11));
  const std::string file = write_file();
  EXPECT_NE(file.find("Nazwa=\"HURTSKLEP\""), std::string::npos) << file.substr(0, 600);
  EXPECT_TRUE(parses_as_xml("intr_W03.xml"));
  EXPECT_TRUE(was_shown("Usunieto znaki sterujace: naglowek NODB"));
}

TEST_F(XmlIntrastatTest, TheTenThousandthPositionNumberIsAsterisks) {
  std::vector<Item> items(10000, Item{"A001", "X", "09011100", 1, 0, 1, "DE", ""});
  make_items("intra\\euro_01", items);
  open_declaration("intra\\euro_01");
  const std::string file = write_file();
  EXPECT_NE(file.find("PozId=\"9999\""), std::string::npos);
  // The position number has four places, so 10000 does not fit and is written as asterisks.
  EXPECT_NE(file.find("PozId=\"****\""), std::string::npos);
}

TEST_F(XmlIntrastatTest, RegisteredUnderItsReportName) {
  register_intrastat_reports();
  EXPECT_NE(find_report_routine("xml_intrastat"), nullptr);
  // Registering an empty routine under the name undoes the registration for later tests.
  register_report_routine(kIstReportName, {});
}

TEST(DataRmd, CutsTheDateText) {
  EXPECT_EQ(DATA_RMD(Date::from_ymd(2024, 3, 5)), "2024-03-05");
  // A default Date yields the blank date template.
  EXPECT_EQ(DATA_RMD(Date()), "    -  -  ");
}

}  // namespace
}  // namespace intra::testing
