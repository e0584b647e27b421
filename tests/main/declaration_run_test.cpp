// The whole program on a demo database, as a user meets it: the start-up,
// the declaration form filled in from the keyboard, the IST file written
// and shown in the viewer, Esc, and the end of the run with the station
// free again.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>

#include "main/main_routine.h"
#include "program_fixture.h"

namespace intra {
namespace {

using std::chrono::milliseconds;

struct DeclarationRunTest : ::testing::Test, testing::ProgramFixture {
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(DeclarationRunTest, FromTheFormToTheDispatchDeclarationInTheViewerAndOut) {
  // The form proposes the clock's month; the user declares dispatches to
  // partners within the Union and leaves the rest as proposed.
  enter(6);
  type("W");
  enter(10);  // kind, office, the obliged party, the document kinds
  type("UE");
  enter(4);  // the person filling in: the last Enter ends the form
  // The demo month has corrections beyond the month's sales (negative
  // positions): the checklist is left and the file written anyway.
  std::string checklist_top;
  clock.at(typed + milliseconds(50), [&] { checklist_top = con.screen().row_text(1); });
  typed += milliseconds(100);
  press({key::kEsc, 'T'});
  std::string station_while_running, viewer_top, viewer_status;
  clock.at(typed + milliseconds(500), [&] {
    station_while_running = station_map();
    viewer_top = con.screen().row_text(0);
    viewer_status = con.screen().row_text(24);
  });
  typed += milliseconds(600);
  press({key::kEsc});  // leaves the viewer, and the run ends

  EXPECT_EQ(run_program(std::nullopt), 0);

  EXPECT_EQ(checklist_top.substr(2, 19), "KONTROLA DEKLARACJI");
  EXPECT_NE(checklist_top.find("Blokujace: "), std::string::npos) << checklist_top;
  EXPECT_EQ(station_while_running.substr(0, 2), "?0");  // this program's mark at station 1
  EXPECT_EQ(viewer_top.substr(0, 43), "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>");
  EXPECT_EQ(viewer_status.substr(0, 12), "intr_W12.xml");
  EXPECT_EQ(station_map().find_first_not_of('0'), std::string::npos) << station_map();

  const std::string xml = bytes("intr_W12.xml");
  ASSERT_FALSE(xml.empty());
  EXPECT_NE(xml.find("Typ=\"W\""), std::string::npos);
  EXPECT_NE(xml.find("Rok=\"2026\" Miesiac=\"12\""), std::string::npos);
  // The company name keeps its "&" as an entity and its letters in ISO-8859-2.
  EXPECT_NE(xml.find("Nazwa=\"Hurtownia Mak &amp; Syn \xA3\xF3\x64\xBC\""), std::string::npos);
  // As many positions as the header counts, every partner in the Union
  // and none at home.
  std::smatch counted;
  ASSERT_TRUE(std::regex_search(xml, counted, std::regex("LacznaLiczbaPozycji=\"(\\d+)\"")));
  const int positions = std::stoi(counted[1]);
  EXPECT_GT(positions, 5);
  EXPECT_EQ(count(xml, "<Towar "), positions);
  EXPECT_EQ(count(xml, "KrajPrzeznaczeniaWysylki="), positions);
  EXPECT_EQ(count(xml, "KrajPrzeznaczeniaWysylki=\"PL\""), 0);
  EXPECT_EQ(xml.substr(xml.size() - 8), "</IST>\r\n");
}

TEST_F(DeclarationRunTest, EscOnTheFormEndsTheRunWithoutAFile) {
  press({key::kEsc});
  EXPECT_EQ(run_program(std::nullopt), 0);
  EXPECT_FALSE(files.exists("intr_P12.xml"));
  EXPECT_EQ(station_map().find_first_not_of('0'), std::string::npos) << station_map();
}

// A run that could not do what was asked ends with exit code 1, and its
// last message is kept for the terminal once it is restored.
TEST_F(DeclarationRunTest, AMergeThatCouldNotHappenEndsAsAFailureWithItsMessage) {
  std::ofstream(files.resolve("SCALAJ.TXT")) << "";
  press({key::kPgDn});  // the form as proposed
  typed += milliseconds(100);
  press({key::kEsc, 'T'});  // the checklist left, the file written anyway
  typed += milliseconds(600);
  press({key::kEsc});   // leaves the viewer
  press({'T'});         // merge: yes
  type("brak");         // a directory without another installation
  EXPECT_EQ(run_program(std::nullopt), 1);
  EXPECT_EQ(con.last_message(), "Brak brak\\intra\\euro_01.dbf");
  EXPECT_TRUE(files.exists("intr_P12.xml"));  // the first file stays
  EXPECT_EQ(station_map().find_first_not_of('0'), std::string::npos) << station_map();
}

TEST_F(DeclarationRunTest, AFailedCollectionEndsAsAFailureWithItsMessage) {
  ASSERT_TRUE(files.remove("intra\\kody_cn.dbf"));
  press({key::kPgDn});
  EXPECT_EQ(run_program(std::nullopt), 1);
  EXPECT_EQ(con.last_message(), "Brak pliku intra\\kody_cn.dbf");
  EXPECT_FALSE(files.exists("intr_P12.xml"));
  EXPECT_EQ(station_map().find_first_not_of('0'), std::string::npos) << station_map();
}

}  // namespace
}  // namespace intra
