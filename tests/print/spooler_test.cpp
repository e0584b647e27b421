// Printing through a real print spooler: each test starts a private cupsd
// (private_spooler.h) whose queues capture what their device receives,
// and prints through the real printer platform, from the viewer's F5 where
// the whole road matters.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "config/ini_fixture.h"
#include "runtime/public_variables.h"
#include "pdf_file_checks.h"
#include "presented_text.h"
#include "print/filetoprinter.h"
#include "print/printer_bell.h"
#include "print/printer_platform.h"
#include "print/printing_services.h"
#include "print/raw_output_device.h"
#include "print/text_viewer.h"
#include "print/viewer_services.h"
#include "print_file_fixture.h"
#include "private_spooler.h"
#include "runtime/cp852.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using testing::FakeMachineIdentity;
using testing::PrintFileFixture;
using testing::PrivateSpooler;

constexpr const char* kPrintFile = "rob\\wydruk01.prn";

// Where two byte strings first differ, for a message that a long stream
// would not drown.
std::string difference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  if (at == got.size() && at == expected.size()) return "";
  return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) +
         ", first difference at byte " + std::to_string(at) + ": got \"" + got.substr(at, 40) + "\", expected \"" +
         expected.substr(at, 40) + "\"";
}

// A workstation (computer PC1) whose printers are the queues "Biuro" and
// "Magazyn" of a spooler of its own, neither of them the default yet, with the viewer's
// printing keys connected as at the run's start.
struct SpoolerTest : ::testing::Test, PrintFileFixture {
  FakeMachineIdentity identity;
  PrivateSpooler spooler;

  void SetUp() override {
    if (!spooler.unavailable().empty()) {
      if (spooler.missing_prerequisite()) GTEST_SKIP() << "no private print spooler: " << spooler.unavailable();
      FAIL() << "the private print spooler did not start: " << spooler.unavailable();
    }
    for (const char* queue : {"Biuro", "Magazyn"}) ASSERT_TRUE(spooler.add_printer(queue)) << spooler.error();
    identity.computer_name_value = "PC1";
    set_machine_identity(&identity);
    set_bell([] {});
    set_printer_platform(nullptr);
    publics().set("STACJA", Value(1));
    connect_printing_services(viewer_services());
    files.make_directory("rob");
  }
  void TearDown() override {
    viewer_services() = ViewerServices{};
    raw_output_device().close();
    set_printer_platform(nullptr);
    set_bell({});
    set_machine_identity(nullptr);
    publics().clear();
  }

  void vat_ini(const std::string& text) { write_bytes("vat.ini", text); }
  // F5 in the viewer of the print file, the printer-ready prompt answered
  // with a key, then Esc.
  void print_from_viewer() {
    press({key::F(5), 'x', key::kEsc});
    TextViewer viewer(kPrintFile);
    viewer.READTEXT();
  }
};

TEST_F(SpoolerTest, RawPrintoutFromTheViewerReachesTheNamedQueueByteForByte) {
  // Escape codes, code page 852 letters, a Ctrl-Z inside a line, and
  // enough lines that the job is written to the spooler in several pieces;
  // the file ends in the Ctrl-Z an old editor leaves.
  std::string body = lines_text(
      {"", "\x1b(s3BDEKLARACJA INTRASTAT\x1b(s0B", utf8_to_cp852("Łódź, żółw"), "Znak \x1a w wierszu zostaje"});
  for (const std::string& line : numbered(3000, "Pozycja ")) body += line + std::string(20, '.') + "\r\n";
  write_bytes(kPrintFile, body + "\x1a");
  ASSERT_TRUE(spooler.set_default("Biuro")) << spooler.error();  // ready for the prompt
  vat_ini("[PC1]\r\nPrinterName=magazyn\r\nPrinterType=RAW\r\n[System]\r\nPrinterName=Biuro\r\n");

  print_from_viewer();

  ASSERT_TRUE(spooler.wait_for_jobs(1)) << spooler.error();
  EXPECT_EQ(difference(spooler.captured("Magazyn"), "\r\n" + body), "");
  EXPECT_EQ(spooler.captured("Biuro"), "");
}

TEST_F(SpoolerTest, DefaultPrinterAndReadinessAreTheSpoolersDefaultQueueAndItsState) {
  PrinterPlatform& platform = printer_platform();
  EXPECT_EQ(platform.destinations(), (std::vector<std::string>{"Biuro", "Magazyn"}));
  EXPECT_TRUE(platform.is_destination("MAGAZYN"));
  EXPECT_FALSE(platform.is_destination("Nieznana"));
  struct Step {
    const char* what;
    bool (PrivateSpooler::*change)(const std::string&);
    const char* queue;
    std::string default_name;
    bool ready;
  };
  const std::vector<Step> steps = {
      {"no default queue", nullptr, "", "", false},
      {"a queue made the default", &PrivateSpooler::set_default, "Biuro", "Biuro", true},
      {"the default stopped", &PrivateSpooler::stop, "Biuro", "Biuro", false},
      {"started again", &PrivateSpooler::start, "Biuro", "Biuro", true},
      {"rejecting jobs", &PrivateSpooler::reject, "Biuro", "Biuro", false},
      {"accepting again", &PrivateSpooler::accept, "Biuro", "Biuro", true},
      {"another queue stopped", &PrivateSpooler::stop, "Magazyn", "Biuro", true},
      {"that queue made the default", &PrivateSpooler::set_default, "Magazyn", "Magazyn", false},
  };
  for (const Step& step : steps) {
    if (step.change) {
      ASSERT_TRUE((spooler.*step.change)(step.queue)) << step.what << ": " << spooler.error();
    }
    EXPECT_EQ(platform.default_printer(), step.default_name) << step.what;
    EXPECT_EQ(platform.is_printer(), step.ready) << step.what;
  }
}

TEST_F(SpoolerTest, Win32PrintoutOnTheDefaultPrinterIsOnePdfJobShowingThePolishLetters) {
  write_bytes(kPrintFile, utf8_to_cp852("\r\nŁódź, żółw\r\nZa\b,b i l\b/any\r\n"));
  ASSERT_TRUE(spooler.set_default("Biuro")) << spooler.error();
  vat_ini("[System]\r\nPrinterName=DEFAULT\r\nPrinterType=WIN32\r\n");

  print_from_viewer();

  ASSERT_TRUE(spooler.wait_for_jobs(1)) << spooler.error();
  EXPECT_EQ(spooler.captured("Magazyn"), "");
  const std::string pdf = spooler.captured("Biuro");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  const testing::CommandResult check =
      testing::run_command("qpdf --check " + testing::quoted(spooler.capture_file("Biuro")));
  EXPECT_EQ(check.status, 0) << check.output;
  const std::optional<std::string> text = testing::pdf_text(spooler.capture_file("Biuro"));
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("Łódź, żółw"), std::string::npos) << *text;
  EXPECT_NE(text->find("Ząb i łany"), std::string::npos) << *text;
  EXPECT_TRUE(disk.list("rob\\w32prn*.pdf").empty());  // the work file is gone
}

TEST_F(SpoolerTest, APrintoutTheSpoolerCannotTakeIsToldAndNothingIsPrinted) {
  ASSERT_TRUE(spooler.reject("Magazyn")) << spooler.error();
  const std::string body = lines_text({"", "Deklaracja"});
  struct Case {
    const char* what;
    std::string ini;
    std::string told;      // shown in a message or, drawn, an alert box
    std::string raw_file;  // the file the bytes went to instead, if any
  };
  const std::vector<Case> cases = {
      {"no such queue, raw: a file of that name", "[System]\r\nPrinterName=Nieznana\r\n", "", "Nieznana.prn"},
      {"no such queue, drawn", "[System]\r\nPrinterName=Nieznana\r\nPrinterType=WIN32\r\n", "Cannot Create Printer",
       ""},
      {"a queue rejecting jobs, raw", "[System]\r\nPrinterName=Magazyn\r\n", "Blad drukarki Magazyn: ", ""},
      {"a queue rejecting jobs, drawn", "[System]\r\nPrinterName=Magazyn\r\nPrinterType=WIN32\r\n", "StartDoc() failed",
       ""},
  };
  for (const Case& c : cases) {
    write_bytes(kPrintFile, body);
    vat_ini(c.ini);
    const bool drawn = c.ini.find("WIN32") != std::string::npos;
    if (drawn) terminal.type({key::kEnter});  // closes the alert box
    std::string message;                      // the message row a moment after the printout began
    clock.at(clock.elapsed() + std::chrono::milliseconds(100), [&] { message = screen_row(17); });
    con.set_last_key('x');
    EXPECT_TRUE(FILETOPRINTER(kPrintFile)) << c.what;
    const std::string shown = drawn ? testing::presented_text(terminal) : message;
    EXPECT_NE(shown.find(c.told), std::string::npos) << c.what << ": " << shown;
    if (!c.raw_file.empty()) {
      EXPECT_EQ(bytes(c.raw_file), "\r\n" + body) << c.what;
    }
    EXPECT_EQ(spooler.job_count(), 0) << c.what;
  }
  EXPECT_EQ(spooler.captured("Magazyn"), "");
  EXPECT_EQ(spooler.captured("Biuro"), "");
}

}  // namespace
}  // namespace intra
