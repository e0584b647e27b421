#include "intrastat/intrastat.h"

#include <gtest/gtest.h>

#include <chrono>

#include "collection_fixture.h"
#include "intrastat/header_table.h"
#include "intrastat/xml_intrastat.h"
#include "database/message_watch.h"
#include "print/report_routines.h"
#include "screen/key_codes.h"
#include "session/company_table.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra::testing {
namespace {

// The whole run over a working month 26\12 (the virtual clock's month):
// one sale to a German customer and one to a French one, a purchase, and
// a discount line; the company record in area 1.
struct IntrastatRunTest : ::testing::Test, CollectionFixture {
  MessageWatch watch{clock, con};

  IntrastatRunTest() {
    register_intrastat_reports();
    open_company();
    // Weighed 1 kg a unit: a checklist without findings, which would stop
    // the run before the file (those runs have their own tests).
    stock({{"1", "A001", "09011100", "BR", 0, 1}, {"1", "B001", "73181500", "PL", 0, 1}});
    contractors("zo", 3, {{"K1", "DE"}, {"K2", "FR"}});
    documents({{"S", "FV", "1", "O", "K1", "1", "A001", 10, 100, "KAWA"},
               {"S", "FV", "2", "O", "K2", "1", "B001", 4, 40, "SRUBY"},
               {"Z", "PZ", "3", "O", "K1", "1", "A001", 5, 50, "KAWA"},
               {"S", "FV", "1", "O", "K1", "1", "RABAT", 1, -5, "RABAT"}},
              {{"FV", "1", "S", "PLN", 0}, {"FV", "2", "S", "EUR", 4.5}, {"PZ", "3", "Z", "PLN", 0}});
    reference_lists({}, {"73181500"});
    publics().set("M_NAZWISKO", std::string("KOWALSKA ANNA") + std::string(17, ' '));
  }
  ~IntrastatRunTest() override { register_report_routine(kIstReportName, {}); }

  void open_company() {
    TWORZ_FIRMA();
    auto table = other_station("firma", false);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->append());
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"NODB", "HURT & SKLEP"}, {"UODB", "PIOTRKOWSKA 1"}, {"KODB", "90-001"}, {"MODB", "LODZ"},
             {"REGON", "725-123-45-67"}})
      ASSERT_TRUE(table->put(table->field_index(name), Value(value)));
    ASSERT_TRUE(table->close());
    DBSELECTAREA(1);
    ASSERT_TRUE(DBUSEAREA("firma", "firma", true));
  }

  // Keys typed one after another, 100 ms apart.
  void press(const std::vector<int>& keys) {
    for (int key : keys) {
      typed_ = std::max(typed_, clock.elapsed()) + std::chrono::milliseconds(100);
      terminal.type_after(typed_ - clock.elapsed(), {key});
    }
  }
  void enter(int times) { press(std::vector<int>(static_cast<std::size_t>(times), key::kEnter)); }
  void retype(const std::string& text) {
    std::vector<int> keys{key::kHome, key::kCtrlY};
    for (unsigned char c : text) keys.push_back(c);
    keys.push_back(key::kEnter);
    press(keys);
  }
  // The header form filled in for dispatches, with a 13-character REGON
  // and the document-kind filter typed with assorted separators.
  void fill_in_dispatch_form() {
    enter(6);
    retype("W");
    enter(8);  // kind, customs office, the obliged party up to the NIP
    retype("1234567890123");
    retype("FV WZ;PA.");
    enter(5);  // direction and the person filling in: the last Enter ends the form
  }

  std::string stored(const std::string& field) {
    auto table = other_station("intra\\intra", true);
    if (!table || !table->go_to(1)) return "<no header>";
    return table->get(table->field_index(field)).text();
  }

  Clock::Duration typed_{};
};

TEST_F(IntrastatRunTest, TheFormLeadsToTheDeclarationFileInTheViewer) {
  fill_in_dispatch_form();
  std::string viewer_top;
  clock.at(typed_ + std::chrono::milliseconds(50), [&] { viewer_top = con.screen().row_text(0); });
  press({key::kEsc});  // leaves the viewer
  ASSERT_TRUE(INTRASTAT());
  EXPECT_EQ(viewer_top.substr(0, 43), "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>");

  const std::string file = bytes("intr_W12.xml");
  // The new header table's blank own number replaced the default: no NrWlasny.
  EXPECT_NE(file.find("<Deklaracja UC=\"350000\" Typ=\"W\" Rodzaj=\"D\"\r\n"), std::string::npos);
  EXPECT_NE(file.find("Rok=\"2026\" Miesiac=\"12\""), std::string::npos);
  EXPECT_NE(file.find("Nazwa=\"HURT &amp; SKLEP\""), std::string::npos);
  EXPECT_NE(file.find("Nip=\"7251234567\" Regon=\"123456789012300000\""), std::string::npos);
  EXPECT_NE(file.find("NazwiskoImie=\"KOWALSKA ANNA\""), std::string::npos);
  // The sale in PLN and the one in EUR at 4.5; the purchase and the
  // discount line are not dispatches.
  EXPECT_NE(file.find("KodTowarowy=\"09011100\" MasaNetto=\"10\" WartoscFaktury=\"100\" />"), std::string::npos);
  EXPECT_NE(file.find("IloscUzupelniajacaJm=\"4\" WartoscFaktury=\"180\" />"), std::string::npos);
  EXPECT_NE(file.find("LacznaWartoscFaktur=\"280\""), std::string::npos);
  EXPECT_NE(file.find("LacznaLiczbaPozycji=\"2\""), std::string::npos);
  EXPECT_EQ(file.find("PozId=\"3\""), std::string::npos);

  // The header as stored for the next run.
  EXPECT_EQ(stored("TYP"), "W");
  EXPECT_EQ(stored("REGON"), "1234567890");
  EXPECT_EQ(stored("RD"), "FV,WZ,PA,    ");
  EXPECT_EQ(stored("NODB"), std::string("HURT & SKLEP") + std::string(18, ' '));
  // The run's end: declaration closed, area 4 current, the screen clear.
  EXPECT_FALSE(area(92).used());
  EXPECT_EQ(SELECT(), 4);
  EXPECT_EQ(con.screen().row_text(0), std::string(80, ' '));
  EXPECT_FALSE(publics().exists("M_KOD_UC"));
  EXPECT_FALSE(watch.was_shown("Scalic raporty ?"));
}

TEST_F(IntrastatRunTest, EscOnTheFormStoresNothing) {
  // A header stored by an earlier run.
  fill_in_dispatch_form();
  press({key::kEsc});
  ASSERT_TRUE(INTRASTAT());
  const std::string before = bytes("intra\\intra.dbf");

  retype("inny@adres.pl");  // e-mail changed and left
  enter(5);
  retype("P");              // type changed and left
  press({key::kEsc});
  EXPECT_FALSE(INTRASTAT());
  EXPECT_EQ(bytes("intra\\intra.dbf"), before);
  EXPECT_FALSE(area(90).used());
}

TEST_F(IntrastatRunTest, TheMergeIsOfferedWhenScalajTxtIsThere) {
  write_bytes("SCALAJ.TXT", "");
  fill_in_dispatch_form();
  press({key::kEsc});        // leaves the viewer
  press({'T'});              // merge: yes
  press({key::kEsc});        // but no directory given
  ASSERT_TRUE(INTRASTAT());
  EXPECT_TRUE(watch.was_shown("Scalic raporty ?"));
  EXPECT_FALSE(FILE_X("intra\\euro_sc.dbf", files));
}

TEST_F(IntrastatRunTest, ABusyHeaderTableEndsTheRunBeforeTheForm) {
  ASSERT_TRUE(open_header_table());
  DBCLOSEAREA();
  auto holder = other_station("intra\\intra", true);
  EXPECT_FALSE(INTRASTAT());
  EXPECT_TRUE(watch.was_shown("Plik intra\\intra niedostepny"));
  EXPECT_FALSE(FILE_X("intr_W12.xml", files));
}

}  // namespace
}  // namespace intra::testing
