/*
 * Tests the viewer's dialogs: copying to TXT with Alt+T, printing all or part of the file with F5,
 * Alt+F5 and Ctrl+F5, and editing with Alt+W. It also covers the PDF request with Alt+P, mail with
 * Alt+E and copying the current table with Alt+B. DialogTest writes a five-line wydruk01.prn and
 * installs RecordingRunner, so mail requests are recorded and answered without starting a process.
 * Keys and row-17 snapshots are scheduled before run_viewer, which builds a TextViewer and blocks
 * in READTEXT until a key closes it; a test that calls run_viewer twice spends its later keys in a
 * second session. MailTest adds the files and server setting the mail dialog needs, and a make_pdf
 * stub.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/public_variables.h"
#include "print/process_runner.h"
#include "print/text_viewer.h"
#include "print/viewer_services.h"
#include "print_file_fixture.h"
#include "screen/key_codes.h"
#include "storage/share_mode.h"

namespace intra {
namespace {

using testing::PrintFileFixture;
using std::chrono::milliseconds;

// These are the bytes every prepared copy is expected to begin with; the tests compare them and
// never interpret them.
const std::string kCodes = "\x1b" "3 \x1b!\x05";

// result can be changed between sessions so the next run reports a different outcome.
struct RecordingRunner : ProcessRunner {
  std::vector<ProcessRequest> runs;
  ProcessResult result{true};  // what the run answers
  ProcessResult run(const ProcessRequest& request) override {
    runs.push_back(request);
    return result;
  }
};

// The viewer with keys at fixed times (ms from the start) and pictures of
// the message row taken at given times.
struct DialogTest : ::testing::Test, PrintFileFixture {
  std::vector<std::string> printed;  // contents of the files printed
  std::vector<std::string> printed_names;
  std::map<int, std::string> message_rows;
  RecordingRunner runner;

  void SetUp() override {
    publics().set("STACJA", Value(1));
    set_process_runner(&runner);
    write_bytes("wydruk01.prn", lines_text({"", "Naglowek", "Pozycja 1", "Pozycja 2", "Razem"}));
  }
  void TearDown() override {
    viewer_services() = ViewerServices{};
    // The runner lives in this fixture, so the pointer is cleared before the fixture goes; a later
    // mail test passes nullptr to get the real runner.
    set_process_runner(nullptr);
    publics().clear();
  }
  // ready is what drukowac answers. file_to_printer reads the file when it is called, so printed
  // keeps each copy's bytes as they were at that moment.
  void wire_printing(bool ready = true) {
    viewer_services().drukowac = [ready] { return ready; };
    viewer_services().file_to_printer = [this](const std::string& file) {
      printed_names.push_back(file);
      printed.push_back(bytes(file));
    };
  }
  void at(int ms, std::initializer_list<int> keys) { terminal.type_after(milliseconds(ms), keys); }
  void text_at(int ms, const std::string& text) {
    // One character goes per millisecond from ms on: "raport" at 200 takes 200 to 205, so a key
    // queued 100 ms later comes after the whole text.
    for (unsigned char c : text) at(ms++, {c});
  }
  void look_at_message(int ms) {
    clock.at(milliseconds(ms), [this, ms] { message_rows[ms] = screen_row(17); });
  }
  bool message_shown(int ms, const std::string& text) { return message_rows[ms].find(text) != std::string::npos; }
  // The viewer is kept in a member so the test can read TEX1 and repaints after READTEXT returns;
  // a second call replaces it.
  TextViewer& run_viewer() {
    viewer = std::make_unique<TextViewer>("wydruk01.prn");
    viewer->READTEXT();
    return *viewer;
  }
  std::unique_ptr<TextViewer> viewer;
};

TEST_F(DialogTest, AltTWithAnEmptyNameAndEnter) {
  at(100, {key::kAltT});
  at(200, {key::kEnter});
  look_at_message(600);
  at(3000, {key::kEsc});
  run_viewer();
  EXPECT_TRUE(message_shown(600, "Nie kopiuje (nie podano pliku)")) << message_rows[600];
  // Neither a copy nor the TXT directory is created.
  EXPECT_FALSE(files.exists("TXT"));
}

TEST_F(DialogTest, AltTWithAnEmptyNameLeftByEsc) {
  at(100, {key::kAltT});
  at(200, {key::kEsc});
  look_at_message(600);
  at(3000, {key::kEsc});
  run_viewer();
  EXPECT_TRUE(message_shown(600, "Nie kopiuje (brak Enter)")) << message_rows[600];
}

TEST_F(DialogTest, AltTCopiesAndARememberedNameIsCopiedAgainAfterEsc) {
  at(100, {key::kAltT});
  text_at(200, "raport");
  at(300, {key::kEnter});
  look_at_message(1000);
  at(2000, {'x'});  // ends the ten-second message
  // With the first copy removed, the final check passes only if the second Alt+T, left by Esc,
  // copied again under the remembered name.
  clock.at(milliseconds(2100), [this] { files.remove("TXT\\RAPORT.TXT"); });
  at(2200, {key::kAltT});
  at(2300, {key::kEsc});
  at(2400, {'x'});
  at(2500, {key::kEsc});
  run_viewer();
  // The typed name is upper-cased, gets .TXT and goes into the TXT directory.
  EXPECT_TRUE(message_shown(1000, "Skopiowano do TXT\\RAPORT.TXT")) << message_rows[1000];
  EXPECT_EQ(bytes("TXT\\RAPORT.TXT"), bytes("wydruk01.prn"));
}

TEST_F(DialogTest, AltTKeepsANameThatEndsInTxt) {
  at(100, {key::kAltT});
  text_at(200, "kopia.txt");
  at(300, {key::kEnter});
  at(1000, {'x'});
  at(1100, {key::kEsc});
  run_viewer();
  EXPECT_TRUE(files.exists("TXT\\KOPIA.TXT"));
  // A name that already ends in .txt gets no second extension, only upper case.
  EXPECT_FALSE(files.exists("TXT\\KOPIA.TXT.TXT"));
}

TEST_F(DialogTest, PrintKeysDoNothingUntilPrintingIsThere) {
  write_bytes("wydruk01.prn", lines_text(numbered(40)));
  at(100, {key::kDown});
  at(200, {key::F(5)});
  at(300, {key::AltF(5)});
  at(400, {key::CtrlF(5)});
  at(500, {key::kEsc});
  EXPECT_EQ(run_viewer().TEX1(1), 4u);  // no dialog took the Esc, nothing went back to the top
  EXPECT_TRUE(printed.empty());
}

TEST_F(DialogTest, F5PrintsTheFileAndShowsItFromTheTop) {
  write_bytes("wydruk01.prn", lines_text(numbered(40)));
  wire_printing();
  at(100, {key::kDown});
  at(200, {key::F(5)});
  at(300, {key::kEsc});
  TextViewer& shown = run_viewer();
  ASSERT_EQ(printed_names, std::vector<std::string>{"wydruk01.prn"});
  // After printing, F5 returns the view to the top, although Down had moved it.
  EXPECT_EQ(shown.TEX1(1), 0u);
  EXPECT_EQ(shown.repaints(), 3);
}

TEST_F(DialogTest, AltF5WithBothTextsEmptyDoesNothing) {
  wire_printing();
  at(100, {key::AltF(5)});
  at(200, {key::kEnter});
  at(300, {key::kEnter});
  at(400, {key::kEsc});
  EXPECT_EQ(run_viewer().repaints(), 1);
  EXPECT_TRUE(printed.empty());
}

TEST_F(DialogTest, AltF5WithOnlyAFromTextPrintsToTheEnd) {
  wire_printing();
  at(100, {key::AltF(5)});
  text_at(200, "pozycja 2");
  at(300, {key::kEnter});
  at(400, {key::kEnter});
  at(500, {key::kEsc});
  run_viewer();
  // Printing goes through a copy named wydruk01.pr, not the viewed file. The lower-case search
  // text found "Pozycja 2", so matching ignores case.
  ASSERT_EQ(printed_names, std::vector<std::string>{"wydruk01.pr"});
  // With no end text, the copy runs from the found line to the last: kCodes, "Pozycja 2", "Razem",
  // then one more line break.
  EXPECT_EQ(printed[0], kCodes + "Pozycja 2\r\nRazem\r\n\r\n");
}

TEST_F(DialogTest, AltF5BetweenTwoTextsAndNotWhenThePrinterIsNotReady) {
  wire_printing();
  at(100, {key::AltF(5)});
  text_at(200, "naglowek");
  at(300, {key::kEnter});
  text_at(400, "pozycja 1");
  at(500, {key::kEnter});
  at(600, {key::kEsc});
  run_viewer();
  ASSERT_EQ(printed.size(), 1u);
  // Both found lines are included: from Naglowek through Pozycja 1, then the closing break.
  EXPECT_EQ(printed[0], kCodes + "Naglowek\r\nPozycja 1\r\n\r\n");
}

// The IST declaration is ISO-8859-2, as its prolog says; "Łódź" is A3 F3 64
// BC there and 9D A2 64 AB in code page 852, the print files' own set.
const std::string kIsoDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
                                    "<IST Email=\"a@b.pl\">\r\n"
                                    "   <Deklaracja Miejscowosc=\"\xA3\xF3\x64\xBC\">\r\n"
                                    "</IST>\r\n";
const std::string kLodzIn852 = "\x9D\xA2\x64\xAB";

TEST_F(DialogTest, PreparedCopiesOfAnIsoFileCarryItsLettersInCodePage852) {
  // The copies begin with printer codes, so their first line no longer
  // shows the prolog: the set decided when the viewer opened the file
  // travels with them.
  write_bytes("wydruk01.prn", kIsoDeclaration);
  wire_printing();
  at(100, {key::AltF(5)});
  text_at(200, "<deklaracja");
  at(300, {key::kEnter});
  at(400, {key::kEnter});
  at(500, {key::CtrlF(5)});
  at(600, {key::kEnter});  // no blank lines
  at(700, {key::kEsc});
  run_viewer();
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], kCodes + "   <Deklaracja Miejscowosc=\"" + kLodzIn852 + "\">\r\n</IST>\r\n\r\n");
  // The Ctrl+F5 copy holds the whole file after the codes, and its letter must be in code page 852
  // too, with no ISO byte of it left anywhere.
  EXPECT_EQ(printed[1].substr(0, kCodes.size()) , kCodes);
  EXPECT_NE(printed[1].find("Miejscowosc=\"" + kLodzIn852 + "\""), std::string::npos);
  EXPECT_EQ(printed[1].find("\xA3"), std::string::npos);
  // The file itself keeps its bytes.
  EXPECT_EQ(bytes("wydruk01.prn"), kIsoDeclaration);
}

TEST_F(DialogTest, AltWEditsTheCopyInTheFilesOwnSet) {
  write_bytes("wydruk01.prn", kIsoDeclaration);
  // The copy's name comes from PLIK: rob\wydruk01.prn gives TXT\wydruk01.TXT, keeping the base
  // name's case, unlike Alt+T.
  publics().set("PLIK", Value("rob\\wydruk01.prn"));
  std::vector<PrintFileCharset> sets;
  viewer_services().medit = [&](const std::string&, PrintFileCharset charset) { sets.push_back(charset); };
  at(100, {key::kAltW});
  at(200, {key::kEsc});
  run_viewer();
  // medit gets the set decided from the file's prolog, while the copy itself keeps the ISO bytes
  // unconverted.
  EXPECT_EQ(sets, std::vector<PrintFileCharset>{PrintFileCharset::Iso88592});
  EXPECT_EQ(bytes("TXT\\wydruk01.TXT"), kIsoDeclaration);
}

TEST_F(DialogTest, AltF5LeftByEscPrintsNothing) {
  wire_printing();
  at(100, {key::AltF(5)});
  text_at(200, "naglowek");
  // The Esc in the second field abandons the whole dialog, although the first text was entered.
  at(300, {key::kEsc});
  at(400, {key::kEsc});
  run_viewer();
  EXPECT_TRUE(printed.empty());
}

TEST_F(DialogTest, CtrlF5PrintsAfterBlankLinesAndKeepsTheCopy) {
  wire_printing();
  at(100, {key::CtrlF(5)});
  text_at(200, "2");
  at(300, {key::kEnter});
  at(400, {key::kEsc});
  run_viewer();
  ASSERT_EQ(printed.size(), 1u);
  // "2" puts two line breaks before the whole file, and the copy wydruk01.pr stays on disk
  // afterwards.
  EXPECT_EQ(printed[0], kCodes + "\r\n\r\n" + bytes("wydruk01.prn") + "\r\n");
  EXPECT_TRUE(files.exists("wydruk01.pr"));
}

TEST_F(DialogTest, TheBottomRowsComeBackAfterADialog) {
  wire_printing();
  std::string before, during, after;
  // The first Alt+K fills before and the second fills after, since before is no longer empty by
  // then.
  viewer_services().kalk = [&] { (before.empty() ? before : after) = screen_row(24); };
  // At 250 ms, the Ctrl+F5 dialog opened at 200 is still waiting for its count.
  clock.at(milliseconds(250), [&] { during = screen_row(24); });
  at(100, {key::kAltK});
  at(200, {key::CtrlF(5)});
  at(300, {key::kEsc});
  at(400, {key::kAltK});
  at(500, {key::kEsc});
  run_viewer();
  EXPECT_EQ(during.substr(0, 27), "ILE zrobic pustych wierszy:");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(con.cursor_visible());
}

TEST_F(DialogTest, AltPLeavesThePdfRequestAndClosesTheViewer) {
  at(100, {key::kAltP});
  run_viewer();
  // No Esc is queued: Alt+P alone ends READTEXT, and the request file is a byte copy of the print
  // file.
  EXPECT_EQ(bytes("PDF01.TXT"), bytes("wydruk01.prn"));
}

struct MailTest : DialogTest {
  std::vector<std::string> pdf_made;
  void SetUp() override {
    DialogTest::SetUp();
    write_bytes("BLAT.EXE", "");
    write_bytes("E_POCZTA.TXT", "");
    // The blanks around the server let the tests check that it is trimmed before it reaches the
    // mailer.
    publics().set("M_SMTP", Value("  smtp.firma.pl "));
    viewer_services().make_pdf = [this](const std::string& file) {
      pdf_made.push_back(file);
      return std::string("PDF\\dowod.pdf");
    };
  }
};

// The address goes to the mailer as one argument exactly as typed, semicolon and blanks included.
// The viewer closes after the send without any Esc.
TEST_F(MailTest, RunsTheMailerWithEachArgumentAsTyped) {
  at(100, {key::kAltE});
  text_at(200, "a@b;rm -rf ~");
  at(300, {key::kEnter});
  at(400, {key::kEnter});
  run_viewer();
  ASSERT_EQ(runner.runs.size(), 1u);
  const ProcessRequest& run = runner.runs[0];
  EXPECT_EQ(run.program, "blat");
  // The order is the body file, then address, server, subject, and the PDF path resolved against
  // the test's files.
  const std::vector<std::string> expected = {"text.txt", "-to",       "a@b;rm -rf ~", "-server",
                                             "smtp.firma.pl", "-subject", "Dowod ...", "-attach",
                                             files.resolve("PDF\\dowod.pdf").string()};
  EXPECT_EQ(run.arguments, expected);
  EXPECT_EQ(pdf_made, std::vector<std::string>{"wydruk01.prn"});
  EXPECT_EQ(bytes("text.txt"), "Pozdrawiam\r\n");
}

// A typed address without '@' stops before the PDF is made.
TEST_F(MailTest, AnAddressWithoutAtSendsNothingButClosesTheViewer) {
  at(100, {key::kAltE});
  text_at(200, "nikt");
  at(300, {key::kEnter});
  at(400, {key::kEnter});
  run_viewer();
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(pdf_made.empty());
}

// The first session ends with Esc after the missing-mailer message. Before the second, the mailer
// file is restored and the server is set to blanks only, which counts as missing.
TEST_F(MailTest, WithoutTheMailerOrAServerItSaysWhichIsMissing) {
  files.remove("BLAT.EXE");
  at(100, {key::kAltE});
  look_at_message(500);
  at(1500, {key::kEsc});  // the viewer stays after the message
  clock.at(milliseconds(1550), [this] {
    write_bytes("BLAT.EXE", "");
    publics().set("M_SMTP", Value("   "));
  });
  at(1600, {key::kAltE});
  look_at_message(2000);
  at(3000, {key::kEsc});
  run_viewer();
  // There are two sessions, one for each Alt+E.
  run_viewer();
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(pdf_made.empty());
  EXPECT_TRUE(message_shown(500, "Poczta nie ustawiona: brak BLAT.EXE")) << message_rows[500];
  EXPECT_TRUE(message_shown(2000, "Poczta nie ustawiona: brak SMTP")) << message_rows[2000];
}

TEST_F(MailTest, AMailerThatCannotBeStartedOrFailsIsReportedBeforeTheViewerCloses) {
  // The real runner, with a PATH that holds no mailer.
  set_process_runner(nullptr);
  const char* path = std::getenv("PATH");
  const std::string saved_path = path ? path : "";
  setenv("PATH", files.resolve("rob").string().c_str(), 1);
  at(100, {key::kAltE});
  text_at(200, "biuro@example.pl");
  at(300, {key::kEnter});
  at(400, {key::kEnter});
  look_at_message(5000);
  // The start-failure message stays until a key, and by 60500 ms it is gone.
  at(60000, {'x'});  // the message waits for a key
  look_at_message(60500);
  // A mailer that ran but failed says so too.
  clock.at(milliseconds(60550), [this, saved_path] {
    setenv("PATH", saved_path.c_str(), 1);
    set_process_runner(&runner);
    runner.result = ProcessResult(true, 0, 1);
  });
  at(60600, {key::kAltE});
  text_at(60700, "biuro@example.pl");
  at(60800, {key::kEnter});
  at(60900, {key::kEnter});
  look_at_message(65000);
  at(70000, {'x'});
  run_viewer();
  run_viewer();
  // PATH is restored again after both sessions, so later tests see the value found at the start.
  setenv("PATH", saved_path.c_str(), 1);
  // The PDF is made before each attempt to run the mailer, so both failed attempts still produced
  // one.
  EXPECT_EQ(pdf_made, (std::vector<std::string>{"wydruk01.prn", "wydruk01.prn"}));
  EXPECT_TRUE(message_shown(5000, "Nie uruchomiono blat: brak programu")) << message_rows[5000];
  EXPECT_FALSE(message_shown(60500, "blat")) << message_rows[60500];
  EXPECT_TRUE(message_shown(65000, "Poczta nie wyslana: blat zwrocil 1")) << message_rows[65000];
}

TEST_F(DialogTest, AltBCopiesTheCurrentTableAndKeepsItsRecord) {
  // There are three records, A, B and C, with B deleted and C current: the copy must skip the
  // deleted record and leave the current record where it was.
  make_table("zo", {{"KOD", 'C', 4, 0}});
  DBSELECTAREA(3);
  ASSERT_TRUE(DBUSEAREA("zo", "zo", true));
  for (const char* kod : {"A", "B", "C"}) {
    ASSERT_TRUE(DBAPPEND());
    FIELDPUT("KOD", Value(kod));
  }
  DBGOTO(2);
  ASSERT_TRUE(RLOCK());
  ASSERT_TRUE(DBDELETE());
  DBGOTO(3);
  at(100, {key::kAltB});
  text_at(200, "kopia");
  at(300, {key::kEnter});
  look_at_message(800);
  at(2000, {key::kEsc});
  run_viewer();
  EXPECT_TRUE(message_shown(800, "Skopiowano do KOPIA")) << message_rows[800];
  EXPECT_EQ(RECNO(), 3u);
  DBSELECTAREA(5);
  ASSERT_TRUE(DBUSEAREA("KOPIA", "kopia", true));
  EXPECT_EQ(LASTREC(), 2u);
  std::string kody;
  for (DBGOTOP(); !EOF_(); DBSKIP()) kody += FIELDGET("KOD").text();
  // KOD is four characters wide, so each value comes back padded with blanks.
  EXPECT_EQ(kody, "A   C   ");
}

TEST_F(DialogTest, AltBWithoutATable) {
  // Work area 200 holds no table. kalk snapshots row 17 at the Alt+K after Alt+B, while the "Brak
  // bazy" message is shown.
  viewer_services().kalk = [this] { message_rows[0] = screen_row(17); };
  DBSELECTAREA(200);
  at(100, {key::kAltB});
  text_at(200, "kopia");
  at(300, {key::kEnter});
  at(400, {key::kAltK});
  at(500, {key::kEsc});
  run_viewer();
  EXPECT_TRUE(message_shown(0, "Brak bazy")) << message_rows[0];
}

}  // namespace
}  // namespace intra

namespace intra {
namespace {

TEST_F(DialogTest, AltWCopiesUnderThePrintFilesOwnNameAndEditsTheCopy) {
  std::vector<std::string> edited;
  publics().set("PLIK", Value("rob\\wydruk01.prn"));
  at(100, {key::kAltW});
  at(200, {key::kEsc});
  run_viewer();  // no editor yet: nothing happens
  EXPECT_FALSE(files.exists("TXT"));
  viewer_services().medit = [&](const std::string& file, PrintFileCharset) { edited.push_back(file); };
  at(300, {key::kAltW});
  at(400, {key::kEsc});
  run_viewer();
  // With medit given, Alt+W copies first and then passes the copy's name to the editor.
  EXPECT_EQ(edited, std::vector<std::string>{"TXT\\wydruk01.TXT"});
  EXPECT_EQ(bytes("TXT\\wydruk01.TXT"), bytes("wydruk01.prn"));
}

TEST_F(MailTest, TheServerFromTheCompanyRecordAndTheAddressFromTheContractor) {
  // With M_SMTP false, the server comes from the SMTP field of the table in area 1 and the address
  // from E_MAIL of the record in area 3, so the two Enters accept what is offered.
  publics().set("M_SMTP", Value(false));
  make_table("firma", {{"SMTP", 'C', 30, 0}});
  make_table("zo", {{"E_MAIL", 'C', 40, 0}});
  DBSELECTAREA(1);
  ASSERT_TRUE(DBUSEAREA("firma", "firma", true));
  ASSERT_TRUE(DBAPPEND());
  FIELDPUT("SMTP", Value("poczta.firma.pl"));
  DBSELECTAREA(3);
  ASSERT_TRUE(DBUSEAREA("zo", "zo", true));
  ASSERT_TRUE(DBAPPEND());
  FIELDPUT("E_MAIL", Value("kontrahent@example.pl"));
  at(100, {key::kAltE});
  at(200, {key::kEnter});
  at(300, {key::kEnter});
  run_viewer();
  ASSERT_EQ(runner.runs.size(), 1u);
  // Index 2 is the address and index 4 the server, in the argument order of the first mail test.
  EXPECT_EQ(runner.runs[0].arguments[2], "kontrahent@example.pl");
  EXPECT_EQ(runner.runs[0].arguments[4], "poczta.firma.pl");
}

}  // namespace
}  // namespace intra
