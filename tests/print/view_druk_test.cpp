/*
 * Tests VIEW_DRUK, which runs a registered report routine into a print file and then keeps a
 * viewer open on that file until a key closes it. The call blocks, so each test first queues its
 * keys with at() and its screen snapshots with look_at_message or the viewer's kalk hook. It then
 * checks the file, the arguments and the captured rows afterwards. SetUp registers Test_Raport,
 * which prints a heading and each argument and then appends "!" to every argument, and points kalk
 * (Alt+K) at row 1. TearDown undoes both and clears the publics, so no state reaches the next
 * test.
 */
#include "print/view_druk.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/public_variables.h"
#include "print/print_file_name.h"
#include "print/printer_output.h"
#include "print/report_routines.h"
#include "print/viewer_services.h"
#include "print_file_fixture.h"
#include "screen/key_codes.h"
#include "storage/share_mode.h"

namespace intra {
namespace {

using testing::PrintFileFixture;
using std::chrono::milliseconds;

struct ViewDrukTest : ::testing::Test, PrintFileFixture {
  std::vector<std::string> top_rows;  // row 0 while the viewer is open (Alt+K)
  std::map<int, std::string> message_rows;

  void SetUp() override {
    publics().set("STACJA", Value(1));
    viewer_services().kalk = [this] { top_rows.push_back(screen_row(1)); };
    register_report_routine("Test_Raport", [](ReportArguments& args) {
      printer_output().line("Raport");
      for (Value* each : args) {
        printer_output().line(each->text());
        *each = Value(each->text() + "!");
      }
      // line() puts the break before its text, so this closing break ends the last line: with two
      // arguments the file reads "\r\nRaport\r\npierwszy\r\ndrugi\r\n".
      printer_output().text("\r\n");
    });
  }
  void TearDown() override {
    register_report_routine("Test_Raport", {});
    viewer_services() = ViewerServices{};
    publics().clear();
  }
  // Times count from the start of the test's clock; keys must be queued before VIEW_DRUK, since it
  // returns only when a key closes the viewer.
  void at(int ms, std::initializer_list<int> keys) { terminal.type_after(milliseconds(ms), keys); }
  void look_at_message(int ms) {
    clock.at(milliseconds(ms), [this, ms] { message_rows[ms] = screen_row(17); });
  }
};

TEST_F(ViewDrukTest, RunsTheReportIntoTheFileAndShowsIt) {
  // This content is longer than the report, so the exact-bytes check below shows the file is
  // truncated, not overwritten in place.
  write_bytes("wydruk01.prn", "stara tresc, dluzsza niz raport ..................\r\n");
  Value first("pierwszy"), second("drugi");
  at(100, {key::kAltK});
  at(200, {key::kEsc});
  // The routine was registered as Test_Raport, so this call also shows that the name is looked up
  // regardless of case.
  EXPECT_TRUE(VIEW_DRUK("TEST_raport", "wydruk01.prn", &first, &second));
  EXPECT_EQ(bytes("wydruk01.prn"), "\r\nRaport\r\npierwszy\r\ndrugi\r\n");
  EXPECT_EQ(first.text(), "pierwszy!");
  EXPECT_EQ(second.text(), "drugi!");
  ASSERT_EQ(top_rows.size(), 1u);
  EXPECT_EQ(top_rows[0].substr(0, 6), "Raport");
  EXPECT_FALSE(printer_output().printer_on());
  EXPECT_TRUE(printer_output().screen_on());
}

TEST_F(ViewDrukTest, AnEmptyReportNameShowsTheFileWithoutWritingIt) {
  const std::string content = PrintFileFixture::lines_text({"", "Istniejacy"});
  write_bytes("wydruk01.prn", content);
  at(100, {key::kAltK});
  at(200, {key::kEsc});
  VIEW_DRUK("", "wydruk01.prn");
  EXPECT_EQ(bytes("wydruk01.prn"), content);
  ASSERT_EQ(top_rows.size(), 1u);
  EXPECT_EQ(top_rows[0].substr(0, 10), "Istniejacy");
}

// Two stations declaring the same type and month: the second one writes
// while the first one's viewer is open. It is another process, with its
// own opens, as a station on another computer.
TEST_F(ViewDrukTest, AFileInItsViewerIsHeldSoASecondStationWritesUnderAnotherName) {
  std::vector<std::string> printed;
  viewer_services().drukowac = [] { return true; };
  viewer_services().file_to_printer = [&](const std::string& file) { printed.push_back(bytes(file)); };
  std::string second_station_name;
  int second_station_status = -1;
  // At 150 ms this station's report is written and its viewer is open. A forked child acts as the
  // second station, with its own PosixFileSystem on the same disk, so the viewer's hold is tested
  // across processes. The child reports the name it chose through the pipe and its result through
  // its exit status.
  clock.at(milliseconds(150), [&] {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(10);  // never hangs
      PosixFileSystem station2{disk.mapper()};
      const std::string name = free_print_file_name("intr_P12.xml", station2);
      auto out = station2.open(name, OpenMode::CreateTruncate);
      const bool written = out && out->write_at(0, "stacja 2\r\n", 10) == 10;
      [[maybe_unused]] const ssize_t sent = write(report[1], name.data(), name.size());
      // _exit skips atexit handlers and stdio flushing, so the child never runs the parent's
      // teardown or writes test output twice.
      _exit(written ? 0 : 1);
    }
    // The parent closes its copy of the write end so that read sees end of file once the child has
    // exited, even when the child wrote nothing.
    close(report[1]);
    char buffer[64] = {};
    const ssize_t got = read(report[0], buffer, sizeof buffer);
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    second_station_name.assign(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    // The status stays -1 when the child did not exit normally, for example when the alarm's
    // SIGALRM ended it.
    second_station_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  });
  at(200, {key::F(5)});
  at(300, {key::kEsc});
  VIEW_DRUK("Test_Raport", "intr_P12.xml");
  EXPECT_EQ(second_station_status, 0);
  EXPECT_EQ(second_station_name, "intr_P51.xml");
  EXPECT_EQ(bytes("intr_P12.xml"), "\r\nRaport\r\n");  // this station's file, whole
  EXPECT_EQ(bytes("intr_P51.xml"), "stacja 2\r\n");
  EXPECT_EQ(printed, std::vector<std::string>{"\r\nRaport\r\n"});

  // Once the viewer is closed the name is free again.
  EXPECT_EQ(free_print_file_name("intr_P12.xml", files), "intr_P12.xml");
}

TEST_F(ViewDrukTest, NoFileToShow) {
  look_at_message(500);
  VIEW_DRUK("", "rob\\brak.prn");
  EXPECT_NE(message_rows[500].find("Brak pliku rob\\brak.prn"), std::string::npos) << message_rows[500];
}

TEST_F(ViewDrukTest, AFileHeldOpenElsewhereGivesWayToTheNameWith51OrTheNextFree) {
  write_bytes("wydruk01.prn", "held\r\n");
  write_bytes("wydruk51.prn", "held too\r\n");
  auto holder = files.open("wydruk01.prn", OpenMode::Read);
  auto second_holder = files.open("wydruk51.prn", OpenMode::Read);
  // Both holders stay open to the end of the test, so wydruk01.prn and wydruk51.prn remain taken
  // while VIEW_DRUK looks for a name.
  ASSERT_EQ(take_share_mode(*holder, false), ShareResult::Granted);
  ASSERT_EQ(take_share_mode(*second_holder, false), ShareResult::Granted);
  write_bytes("wydruk52.prn", "stale\r\n");  // nobody holds it: deleted and taken
  at(100, {key::kAltK});
  at(200, {key::kEsc});
  VIEW_DRUK("Test_Raport", "wydruk01.prn");
  // The held files keep their bytes: the report went to wydruk52.prn, the first free name in the
  // 01, 51, 52 chain.
  EXPECT_EQ(bytes("wydruk01.prn"), "held\r\n");
  EXPECT_EQ(bytes("wydruk51.prn"), "held too\r\n");
  EXPECT_EQ(bytes("wydruk52.prn"), "\r\nRaport\r\n");
  ASSERT_EQ(top_rows.size(), 1u);
  EXPECT_EQ(top_rows[0].substr(0, 6), "Raport");
}

TEST_F(ViewDrukTest, TheDiagnosticLineComesFirstWhileAaa111Exists) {
  write_bytes("AAA.111", "");
  at(100, {key::kEsc});
  VIEW_DRUK("Test_Raport", "wydruk01.prn");
  // With AAA.111 present, the report name comes first, as passed, followed by the report's own
  // output.
  EXPECT_EQ(bytes("wydruk01.prn"), "Test_Raport\r\n\r\nRaport\r\n");
  // Never into an XML file: it must begin with its prolog.
  at(100, {key::kEsc});
  VIEW_DRUK("Test_Raport", "intr_P12.xml");
  EXPECT_EQ(bytes("intr_P12.xml"), "\r\nRaport\r\n");
  at(100, {key::kEsc});
  // The upper-case extension is treated as XML as well.
  VIEW_DRUK("Test_Raport", "INTR_W01.XML");
  EXPECT_EQ(bytes("INTR_W01.XML"), "\r\nRaport\r\n");
}

TEST_F(ViewDrukTest, WorkingOnACopy) {
  // An existing KOPIA.TXT makes the viewer show the copy warning in row 17. Esc waits until 2000
  // ms, so the viewer is still open at 500 ms.
  write_bytes("KOPIA.TXT", "");
  write_bytes("wydruk01.prn", "x\r\n");
  look_at_message(500);
  at(2000, {key::kEsc});
  VIEW_DRUK("", "wydruk01.prn");
  EXPECT_NE(message_rows[500].find("PRACUJESZ NA KOPII"), std::string::npos) << message_rows[500];
}

TEST_F(ViewDrukTest, TheMessageRectangleComesBack) {
  // Row 17 at column 30 lies under the message rectangle, which must be restored when the viewer
  // closes; the cursor must also end hidden.
  con.say(17, 30, "pod oknem komunikatow");
  at(100, {key::kEsc});
  VIEW_DRUK("Test_Raport", "wydruk01.prn");
  EXPECT_EQ(screen_row(17).substr(30, 21), "pod oknem komunikatow");
  EXPECT_FALSE(con.cursor_visible());
}

TEST_F(ViewDrukTest, ThePdfRequestIsAnsweredAfterTheViewerCloses) {
  std::vector<std::string> made;
  write_bytes("wydruk01.prn", "x\r\n");
  // Alt+P closes the viewer by itself, so no Esc is queued.
  at(100, {key::kAltP});
  VIEW_DRUK("", "wydruk01.prn");
  EXPECT_TRUE(files.exists("PDF01.TXT"));  // no PDF routine yet: the request stays
  viewer_services().make_pdf = [&](const std::string& file) {
    made.push_back(file);
    return std::string("PDF\\x.pdf");
  };
  at(200, {key::kAltP});
  VIEW_DRUK("", "wydruk01.prn");
  // With make_pdf given, the request is answered after this viewer closes and PDF01.TXT is
  // removed; the routine receives the print file's name.
  EXPECT_FALSE(files.exists("PDF01.TXT"));
  EXPECT_EQ(made, std::vector<std::string>{"wydruk01.prn"});
}

TEST_F(ViewDrukTest, AnUnknownReportLeavesAnEmptyFile) {
  at(100, {key::kEsc});
  // The file is still created, but no routine writes into it.
  VIEW_DRUK("Nie_Ma_Takiego", "wydruk01.prn");
  EXPECT_EQ(bytes("wydruk01.prn"), "");
}

}  // namespace
}  // namespace intra

namespace intra {
namespace {

TEST_F(ViewDrukTest, AltXRunsTheExportOfTheViewOnlyWhenOneIsGiven) {
  write_bytes("wydruk01.prn", PrintFileFixture::lines_text({"", "Deklaracja"}));
  int exports = 0;
  at(100, {key::kAltX});
  at(200, {key::kEsc});
  VIEW_DRUK("", "wydruk01.prn");  // no export given: the key does nothing
  // From here each Alt+X runs export_view, which also records row 1, and the viewer stays open for
  // the next key.
  viewer_services().export_view = [&] {
    ++exports;
    top_rows.push_back(screen_row(1));
  };
  at(300, {key::kAltX});
  at(400, {key::kAltX});
  at(500, {key::kEsc});
  VIEW_DRUK("", "wydruk01.prn");
  EXPECT_EQ(exports, 2);
  // Both entries come from export_view, since no Alt+K is queued in this test.
  ASSERT_EQ(top_rows.size(), 2u);
  EXPECT_EQ(top_rows[0].substr(0, 10), "Deklaracja");  // the view goes on after the export
}

}  // namespace
}  // namespace intra
