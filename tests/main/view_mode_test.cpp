// `intrastat --view FILE` as the user meets it: the keys that make a PDF
// and copy for editing work as in the viewer of a declaration.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "database/scheduled_clock.h"
#include "main/view_mode.h"
#include "print/viewer_services.h"
#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/virtual_terminal.h"
#include "storage/temp_directory.h"
#include "storage/work_areas.h"

namespace intra {
namespace {

using std::chrono::milliseconds;

struct ViewModeTest : ::testing::Test {
  testing::ScheduledClock clock;
  VirtualTerminal terminal{clock};
  Console con{terminal, clock};
  testing::TempDirectory tmp;
  PosixFileSystem files{DosPathMapper(tmp.path(), DriveMap{tmp.path() / "drives", {}})};
  WorkAreas areas{files};
  const std::string report = "\r\nRAPORT SPRZEDAZY\r\nPozycja 1\r\nPozycja 2\r\n";

  ViewModeTest() {
    set_run_clock(&clock);
    set_console(&con);
    set_file_system(&files);
    set_work_areas(&areas);
    std::ofstream(tmp.path() / "raport.prn", std::ios::binary) << report;
  }
  ~ViewModeTest() override {
    viewer_services() = ViewerServices{};
    publics().clear();
    set_work_areas(nullptr);
    set_file_system(nullptr);
    set_console(nullptr);
    set_run_clock(nullptr);
  }
  void at(int ms, std::initializer_list<int> keys) { terminal.type_after(milliseconds(ms), keys); }
  std::string bytes(const std::string& name) const {
    std::ifstream in(files.resolve(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ViewModeTest, AltPMakesThePdfAndLeavesNoRequestBehind) {
  at(100, {key::kAltP});  // the viewer closes; the PDF name is asked
  at(500, {key::kEnter});  // the name proposed
  EXPECT_EQ(view_only("raport.prn"), 0);
  EXPECT_FALSE(files.exists("PDF00.TXT"));
  const auto pdfs = files.list("PDF\\*.PDF");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(bytes("PDF\\" + pdfs[0].name).substr(0, 5), "%PDF-");
}

TEST_F(ViewModeTest, AltWCopiesUnderTheStationsPrintFileNameAndEdits) {
  at(100, {key::kAltW});  // into the editor
  at(500, {key::kEsc});   // leaves the editor (it saves)
  at(900, {key::kEsc});   // leaves the viewer
  EXPECT_EQ(view_only("raport.prn"), 0);
  // The copy as the editor saved it back.
  EXPECT_EQ(bytes("TXT\\wydruk00.TXT").substr(0, report.size()), report);
}

TEST_F(ViewModeTest, AMissingFileIsAFailureWithItsMessage) {
  EXPECT_EQ(view_only("brak.prn"), 1);
  EXPECT_EQ(con.last_message(), "Brak pliku brak.prn");
  EXPECT_FALSE(files.exists("PDF"));
}

}  // namespace
}  // namespace intra
