#include "intrastat/intrastat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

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

// The whole run over a working month 26\12 (the virtual clock's month),
// the company record in area 1.
struct RunFixture : ::testing::Test, CollectionFixture {
  MessageWatch watch{clock, con};

  RunFixture() {
    register_intrastat_reports();
    open_company();
    publics().set("M_NAZWISKO", std::string("KOWALSKA ANNA") + std::string(17, ' '));
  }
  ~RunFixture() override { register_report_routine(kIstReportName, {}); }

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
  // Past the checklist of a month with warnings only: the list left, the
  // file written (T proposed).
  void pass_checklist() { press({key::kEsc, key::kEnter}); }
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

// One sale to a German customer and one to a French one, a purchase, and
// a discount line.
struct IntrastatRunTest : RunFixture {
  IntrastatRunTest() {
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
  }
};

TEST_F(IntrastatRunTest, TheFormLeadsToTheDeclarationFileInTheViewer) {
  fill_in_dispatch_form();
  pass_checklist();  // the customers have no tax numbers (QV999999999999)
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
  // discount line are not dispatches. December 2026 declares by the 2022
  // rules: the origin, and the partner's VAT id (K1 has no tax number).
  EXPECT_NE(file.find("KodTowarowy=\"09011100\" KrajPochodzenia=\"BR\" IdKontrahenta=\"QV999999999999\"\r\n"
                      "            MasaNetto=\"10\" WartoscFaktury=\"100\" />"),
            std::string::npos);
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
  pass_checklist();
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
  pass_checklist();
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

namespace intra::testing {
namespace {

// A month (December 2026: the 2022 rules) with one case of each finding a
// dispatch declaration of one installation can have (the merged position
// without its VAT id is in the checklist's tests).
struct ChecklistRunTest : RunFixture {
  ChecklistRunTest() {
    stock({{"1", "A001", "0901110", "BR", 0, 1},      // 7 digits
           {"1", "B001", "73181500", "PL", 0, 1},     // tariff code
           {"1", "C001", "84713000", "", 0, 0},       // no weight, origin not known
           {"1", "D001", "64039900", "IT", 0, 1},     // tariff code
           {"1", "E001", "85171300", "CN", 6, 2.5, "O"}});  // weighed by packages of 6
    contractors("zo", 3, {{"K1", "DE", "   ", "123456789"}, {"K2", "  ", "   ", "1"}, {"K3", "PL", "   ", "7251234567"},
                          {"K4", "US", "   ", "987"}, {"K5", "FR", "   ", "12345678901"}, {"K6", "IT"},  // no tax number
                          {"K7", "AT", "   ", "U12345678"}});
    documents({{"S", "FV", "1", "O", "K1", "1", "A001", 10, 100, "KAWA"},
               {"S", "FV", "2", "O", "K2", "1", "B001", 1, 10, "SRUBY"},
               {"S", "FV", "3", "O", "K3", "1", "B001", 1, 10, "SRUBY"},
               {"S", "FV", "4", "O", "K4", "1", "B001", 1, 10, "SRUBY"},
               {"S", "FV", "5", "O", "K5", "1", "D001", 5, 50, "BUTY"},
               {"S", "FV", "6", "O", "K5", "1", "D001", -8, -80, "BUTY"},  // a correction beyond the sale
               {"S", "FV", "7", "O", "K6", "1", "D001", 4, 0, "BUTY"},
               {"S", "FV", "8", "O", "K7", "1", "E001", 13, 130, "TELEFON"},  // not whole packages: mass 0
               {"S", "FV", "9", "O", "K1", "1", "B001", 0, 20, "SRUBY"},      // a price correction
               {"S", "FV", "10", "O", "K1", "1", "C001", 2, 30, "LAPTOP"}},
              {{"FV", "1", "S", "PLN", 0}, {"FV", "2", "S", "PLN", 0}, {"FV", "3", "S", "PLN", 0},
               {"FV", "4", "S", "PLN", 0}, {"FV", "5", "S", "PLN", 0}, {"FV", "6", "S", "PLN", 0},
               {"FV", "7", "S", "PLN", 0}, {"FV", "8", "S", "EUR", 4.25}, {"FV", "9", "S", "PLN", 0},
               {"FV", "10", "S", "PLN", 0}});
    reference_lists({}, {"73181500", "64039900"});
  }

  std::string screen_rows(int from, int to) {
    std::string rows;
    for (int r = from; r <= to; ++r) rows += con.screen().row_text(r).substr(2, 76) + "|\n";
    return rows;
  }
};

TEST_F(ChecklistRunTest, FindingsAreListedEnterShowsTheLinesAndNoGoesBackToTheForm) {
  std::vector<std::string> shots;
  con.bind_hot_key(key::kAltK, [&] { shots.push_back(screen_rows(1, 22)); });
  fill_in_dispatch_form();
  press({key::kAltK, key::kDown, key::kEnter, key::kAltK, key::kEsc, key::kEsc, 'N'});
  press({key::kEsc});  // the form again, left
  EXPECT_FALSE(INTRASTAT());
  EXPECT_FALSE(FILE_X("intr_W12.xml", files));
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(watch.was_shown("Zapisac deklaracje mimo uwag ?"));
  // Every finding of the month, in position order; the rows below are empty.
  EXPECT_EQ(shots[0].substr(0, 17 * 78),
            "KONTROLA DEKLARACJI                             Blokujace: 7, ostrzezenia: 8|\n"
            "Rodzaj  Poz. Kod       Kraj Powod                                           |\n"
            "BLOKUJE    1 0901110   DE   kod towarowy nie ma 8 cyfr                      |\n"
            "BLOKUJE    2 64039900  FR   ujemna wartosc (korekta wieksza niz obrot)      |\n"
            "BLOKUJE    2 64039900  FR   ujemna masa (korekta wieksza niz obrot)         |\n"
            "BLOKUJE    2 64039900  FR   ujemna ilosc uzup. (korekta wieksza niz obrot)  |\n"
            "uwaga      3 64039900  IT   wartosc 0                                       |\n"
            "uwaga      3 64039900  IT   kontrahent bez numeru VAT (QV999999999999)      |\n"
            "BLOKUJE    4 73181500       brak kraju kontrahenta                          |\n"
            "uwaga      4 73181500       kontrahent bez numeru VAT (QV999999999999)      |\n"
            "uwaga      5 73181500  DE   masa 0, kodu nie ma w kody_cn                   |\n"
            "uwaga      5 73181500  DE   ilosc uzup. 0, kod z listy isztar               |\n"
            "BLOKUJE    6 73181500  PL   kraj kontrahenta PL                             |\n"
            "BLOKUJE    7 73181500  US   kraj kontrahenta spoza UE                       |\n"
            "uwaga      8 84713000  DE   kraj pochodzenia nieznany (QU)                  |\n"
            "uwaga      8 84713000  DE   towar bez wagi: masa = ilosc                    |\n"
            "uwaga      9 85171300  AT   masa 0, kodu nie ma w kody_cn                   |\n");
  std::string empty_rows;
  for (int i = 0; i < 5; ++i) empty_rows += std::string(76, ' ') + "|\n";
  EXPECT_EQ(shots[0].substr(17 * 78), empty_rows);
  // Enter on the second: the document lines behind position 2, read again.
  EXPECT_EQ(shots[1].substr(0, 6 * 78),
            "DOKUMENTY POZYCJI 2: 64039900 FR                                    Linii: 2|\n"
            "Rd  Numer    Data       Kontrahent  /  towar, ilosc, wartosc, waluta x kurs |\n"
            "FV  5                   O K5       Kontrahent                               |\n"
            "    1 D001     BUTY                5.000        50.00 PLN x 1.00            |\n"
            "FV  6                   O K5       Kontrahent                               |\n"
            "    1 D001     BUTY               -8.000       -80.00 PLN x 1.00            |\n");
}

TEST_F(ChecklistRunTest, WrittenAnywayTheViewersAltXWritesTheWorkbook) {
  fill_in_dispatch_form();
  press({key::kEsc, 'T'});         // the list left, the file written anyway
  press({key::kAltX});             // the workbook from the viewer, said for 2 seconds
  typed_ += std::chrono::seconds(3);
  press({key::kEsc});
  ASSERT_TRUE(INTRASTAT());
  EXPECT_NE(bytes("intr_W12.xml").find("LacznaLiczbaPozycji=\"9\""), std::string::npos);
  EXPECT_TRUE(watch.was_shown("Zapisano TXT\\intr_W12.xlsx"));
  const std::filesystem::path workbook = files.resolve("TXT\\intr_W12.xlsx");
  ASSERT_TRUE(std::filesystem::exists(workbook));
  const auto unzip = [&](const std::string& member) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        ::popen(("unzip -p '" + workbook.string() + "' " + member + " 2>/dev/null").c_str(), "r"), ::pclose);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
    return out;
  };
  EXPECT_NE(unzip("xl/workbook.xml").find("<sheet name=\"Pozycje\""), std::string::npos);
  EXPECT_NE(unzip("xl/workbook.xml").find("<sheet name=\"Dokumenty\""), std::string::npos);
  // Nine positions and ten lines, each under its header row.
  EXPECT_NE(unzip("xl/worksheets/sheet1.xml").find("<autoFilter ref=\"A1:N10\"/>"), std::string::npos);
  EXPECT_NE(unzip("xl/worksheets/sheet2.xml").find("<autoFilter ref=\"A1:O11\"/>"), std::string::npos);
  // The sale in EUR: 130 at 4.25 is 552.50.
  EXPECT_NE(unzip("xl/worksheets/sheet2.xml").find("<c r=\"N9\"><v>4.25</v></c><c r=\"O9\"><v>552.5</v></c>"),
            std::string::npos);
  EXPECT_NE(unzip("xl/sharedStrings.xml").find("kraj kontrahenta spoza UE"), std::string::npos);
}

}  // namespace
}  // namespace intra::testing
