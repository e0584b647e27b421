#include "print/pdf_z_pliku.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/public_variables.h"
#include "pdf_file_checks.h"
#include "print/pdf_services.h"
#include "print/process_runner.h"
#include "print/view_druk.h"
#include "print/viewer_services.h"
#include "print_file_fixture.h"
#include "recording_runner.h"
#include "screen/colour.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using testing::PrintFileFixture;
using testing::RecordingRunner;
using std::chrono::milliseconds;

struct PdfZPlikuTest : ::testing::Test, PrintFileFixture {
  const std::string print_file = "rob\\wydruk01.prn";

  void SetUp() override {
    publics().set("STACJA", Value(1));
    std::filesystem::create_directories(tmp.path() / "rob");
    // The print file opens with an empty line. expect_readable_pdf later searches the PDF's text
    // for the second line.
    write_bytes(print_file, lines_text({"", "Deklaracja INTRASTAT", "Pozycja 1"}));
  }
  void TearDown() override {
    // The Alt+P and Alt+E tests connect PDF services into the shared viewer services, and the mail
    // test sets M_SMTP. Both are undone here so that no test sees another's settings.
    viewer_services() = ViewerServices{};
    publics().clear();
  }
  void at(int ms, std::initializer_list<int> keys) { terminal.type_after(milliseconds(ms), keys); }
  void text_at(int ms, const std::string& text) {
    // Each character goes one millisecond after the last. "faktura 7" typed from 100 lands at
    // 100..108, well before the Enter at 200.
    for (unsigned char c : text) at(ms++, {c});
  }
  void expect_readable_pdf(const std::string& path) {
    ASSERT_TRUE(files.exists(path)) << path;
    EXPECT_EQ(testing::pdf_structure_problems(bytes(path)), std::vector<std::string>{});
    const std::optional<std::string> text = testing::pdf_text(files.resolve(path));
    ASSERT_TRUE(text) << "pdftotext failed on " << path;
    EXPECT_NE(text->find("Deklaracja INTRASTAT"), std::string::npos) << *text;
  }
};

TEST_F(PdfZPlikuTest, AsksForTheNameInAFrame) {
  con.say(0, 0, "ekran wolajacego");
  con.set_pos(5, 7);
  std::vector<std::string> rows;
  Attribute frame_at = 0;
  // The snapshot at 190 falls after the last typed character and before Enter, so the box is still
  // open. Rows 9 to 11 hold the frame, and row 0 shows whether the caller's text was cleared.
  clock.at(milliseconds(190), [&] {
    for (int r = 9; r <= 11; ++r) rows.push_back(screen_row(r));
    rows.push_back(screen_row(0));
    frame_at = attr(9, 8);
  });
  text_at(100, "faktura 7");
  at(200, {key::kEnter});
  EXPECT_EQ(PDF_Z_PLIKU(print_file), "PDF\\faktura 7.PDF");
  expect_readable_pdf("PDF\\faktura 7.PDF");

  ASSERT_EQ(rows.size(), 4u);
  // rows[1] is screen row 10. The prompt starts at column 10, and a 30-column input field follows
  // it at column 27.
  EXPECT_EQ(rows[1].substr(10, 17), "nazwa pliku PDF: ");
  EXPECT_EQ(rows[1].substr(27, 30), "faktura 7" + std::string(21, ' '));
  EXPECT_NE(rows[0][8], ' ');
  EXPECT_NE(rows[2][70], ' ');
  EXPECT_EQ(rows[0].substr(71), std::string(9, ' '));
  EXPECT_EQ(rows[3], std::string(80, ' '));  // the screen was cleared
  Attribute red = 0;
  ASSERT_TRUE(ColourSetting::parse_pair("R+/N", red));
  EXPECT_EQ(frame_at, red);

  // After Enter the caller's row-0 text and the cursor at (5, 7) are back, although row 0 was
  // blank while the box was shown.
  EXPECT_EQ(screen_row(0).substr(0, 16), "ekran wolajacego");
  EXPECT_EQ(con.row(), 5);
  EXPECT_EQ(con.col(), 7);
}

TEST_F(PdfZPlikuTest, AnEmptyNameOrEscTakesThePrintFilesOwnName) {
  struct Case {
    std::string typed;
    int last_key;
    std::string path;
  } cases[] = {
      {"", key::kEnter, "PDF\\wydruk01.PDF"},
      {"   ", key::kEnter, "PDF\\wydruk01.PDF"},
      {"inna", key::kEsc, "PDF\\wydruk01.PDF"},
      {"  dowod 12 ", key::kEnter, "PDF\\dowod 12.PDF"},
  };
  for (const Case& each : cases) {
    text_at(100, each.typed);
    at(200, {each.last_key});
    EXPECT_EQ(PDF_Z_PLIKU(print_file), each.path) << each.typed;
    expect_readable_pdf(each.path);
  }
}

TEST_F(PdfZPlikuTest, TheDefaultNameCutsFourCharactersFromEachEnd) {
  // The path "rob\wydruk01.prn" loses "rob\" and ".prn", and "intr_P05.xml" loses "intr" and
  // ".xml". The shorter names keep just "a".
  EXPECT_EQ(default_pdf_name("rob\\wydruk01.prn"), "wydruk01");
  EXPECT_EQ(default_pdf_name("intr_P05.xml"), "_P05");
  EXPECT_EQ(default_pdf_name("a.prn"), "a");
  EXPECT_EQ(default_pdf_name("rob\\a.txt"), "a");
}

TEST_F(PdfZPlikuTest, AMissingFileIsReportedAndMakesNoPdf) {
  std::string shown;
  clock.at(milliseconds(500), [&] { shown = screen_row(17); });
  con.say(10, 10, "pod spodem");
  EXPECT_EQ(PDF_Z_PLIKU("rob\\brak.prn"), "");
  EXPECT_NE(shown.find("Brak rob\\brak.prn"), std::string::npos) << shown;
  EXPECT_FALSE(files.exists("PDF"));
  EXPECT_EQ(screen_row(10).substr(10, 10), "pod spodem");
}

TEST_F(PdfZPlikuTest, AltPInTheViewerLeadsToThePdfFile) {
  connect_pdf_services(viewer_services());
  at(100, {key::kAltP});
  // Enter accepts the offered default, so the PDF is named after the print file.
  at(200, {key::kEnter});  // the name asked for once the viewer has closed
  EXPECT_TRUE(VIEW_DRUK("", print_file));
  EXPECT_FALSE(files.exists("PDF01.TXT"));
  expect_readable_pdf("PDF\\wydruk01.PDF");
}

TEST_F(PdfZPlikuTest, AltEMailsThePdfItMakes) {
  RecordingRunner runner;
  set_process_runner(&runner);
  connect_pdf_services(viewer_services());
  // BLAT.EXE and E_POCZTA.TXT exist only as empty files. The recording runner stands in for
  // running a program, so the test can see what would have been started.
  write_bytes("BLAT.EXE", "");
  write_bytes("E_POCZTA.TXT", "");
  publics().set("M_SMTP", Value("smtp.firma.pl"));
  at(100, {key::kAltE});
  text_at(200, "biuro@firma.pl");
  at(300, {key::kEnter});
  at(400, {key::kEnter});
  text_at(500, "dowod");
  at(600, {key::kEnter});
  VIEW_DRUK("", print_file);
  set_process_runner(nullptr);
  expect_readable_pdf("PDF\\dowod.PDF");
  ASSERT_EQ(runner.runs.size(), 1u);
  const std::vector<std::string>& arguments = runner.runs[0].arguments;
  ASSERT_FALSE(arguments.empty());
  // The mailing program gets the PDF's full resolved path as its last argument.
  EXPECT_EQ(arguments.back(), files.resolve("PDF\\dowod.PDF").string());
}

}  // namespace
}  // namespace intra
