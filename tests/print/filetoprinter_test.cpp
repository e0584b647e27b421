/*
 * Checks FILETOPRINTER against the fixture's fake spooler and disk: the vat.ini entry decides
 * whether wydruk01.prn goes to an installed printer as a raw or drawn job, or to a device or
 * ordinary file. Every printout puts a CR LF before the file's bytes. Jobs land in printers->jobs
 * and device output is read back from disk. Timed checks sample screen row 17 through clock.at
 * while the printout runs.
 */
#include "print/filetoprinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "print/drukowac.h"
#include "printing_fixture.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using std::chrono::milliseconds;
using testing::PrintingFixture;

const std::string kPrintFile = "\r\nDeklaracja\r\n\r\nPozycja 1\r\n";

struct FileToPrinterTest : ::testing::Test, PrintingFixture {
  FileToPrinterTest() { write_bytes("wydruk01.prn", kPrintFile); }
  // FILETOPRINTER after the prompt was answered with `answer`.
  bool print(int answer = 'x') {
    // Set before the call so FILETOPRINTER takes it as the answer to its prompt.
    con.set_last_key(answer);
    return FILETOPRINTER("wydruk01.prn");
  }
};

TEST_F(FileToPrinterTest, TheConfiguredNameChoosesTheRawPrinter) {
  struct Case {
    const char* what;
    std::string ini;
    std::string job_printer;  // "" when no job is expected
    std::string device_file;  // the file that must hold the printout otherwise
  };
  // Blank or missing names fall back to lpt1.dev, and names starting DEFAULT go to the default
  // printer HP. Unknown names become files, with .prn added when there is no extension. A
  // PrinterType of win32 in small letters or with a leading blank still prints raw.
  const std::vector<Case> cases = {
      {"no vat.ini", "", "", "lpt1.dev"},
      {"empty PRINTERNAME", "[System]\r\nPrinterName=\r\n", "", "lpt1.dev"},
      {"blanks only", "[System]\r\nPrinterName=   \r\n", "", "lpt1.dev"},
      {"the second port", "[System]\r\nPrinterName=LPT2\r\n", "", "lpt2.dev"},
      {"an installed printer", "[System]\r\nPrinterName=Biuro\r\n", "Biuro", ""},
      {"blanks around it", "[System]\r\nPrinterName= hp \r\n", "hp", ""},
      {"the default printer", "[System]\r\nPrinterName=DEFAULT\r\n", "HP", ""},
      {"a longer DEFAULT name", "[System]\r\nPrinterName=  DEFAULT_PRINTER\r\n", "HP", ""},
      {"type win32 in small letters prints raw", "[System]\r\nPrinterName=HP\r\nPrinterType=win32\r\n", "HP", ""},
      {"a blank before WIN32 prints raw", "[System]\r\nPrinterName=HP\r\nPrinterType= WIN32\r\n", "HP", ""},
      {"this computer's own section first", "[PC1]\r\nPrinterName=Biuro\r\n[System]\r\nPrinterName=HP\r\n", "Biuro",
       ""},
      {"a file", "[System]\r\nPrinterName=raport\r\n", "", "raport.prn"},
      {"a file with its extension", "[System]\r\nPrinterName=raport.txt\r\n", "", "raport.txt"},
  };
  for (const Case& c : cases) {
    // Each case starts from the same state, so nothing an earlier case printed is counted.
    disk.remove("vat.ini");
    if (!c.ini.empty()) vat_ini(c.ini);
    write_bytes("lpt1.dev", "");
    printers->jobs.clear();
    EXPECT_TRUE(print()) << c.what;
    if (!c.job_printer.empty()) {
      ASSERT_EQ(printers->jobs.size(), 1u) << c.what;
      EXPECT_EQ(printers->jobs[0].printer, c.job_printer) << c.what;
      EXPECT_EQ(printers->jobs[0].title, "wydruk01.prn") << c.what;
      EXPECT_EQ(printers->jobs[0].bytes, "\r\n" + kPrintFile) << c.what;
    } else {
      EXPECT_TRUE(printers->jobs.empty()) << c.what;
      EXPECT_EQ(bytes(c.device_file), "\r\n" + kPrintFile) << c.what;
    }
  }
}

TEST_F(FileToPrinterTest, TypeWin32DrawsTheFileOnTheNamedOrDefaultPrinter) {
  // Only an exact WIN32 type makes the job non-raw; DEFAULT resolves to HP.
  for (const std::string& name : {std::string("Biuro"), std::string("DEFAULT")}) {
    system_printer(name, "WIN32");
    printers->jobs.clear();
    EXPECT_TRUE(print());
    ASSERT_EQ(printers->jobs.size(), 1u) << name;
    EXPECT_FALSE(printers->jobs[0].raw) << name;
    EXPECT_EQ(printers->jobs[0].printer, name == "DEFAULT" ? "HP" : name);
  }
}

TEST_F(FileToPrinterTest, EscAtThePromptPrintsNothing) {
  system_printer("HP");
  EXPECT_FALSE(print(key::kEsc));
  EXPECT_TRUE(printers->jobs.empty());
}

// With ORSEL.EXE or VANTO.EXE on disk, F5 asks for a margin. Typing 5 and Enter puts five blanks
// before each of the file's lines, the blank one included, but not before the added CR LF.
TEST_F(FileToPrinterTest, F5WithASiblingProgramAsksForTheMarginPutBeforeEveryLine) {
  system_printer("HP");
  for (const char* sibling : {"ORSEL.EXE", "VANTO.EXE"}) {
    write_bytes(sibling, "");
    printers->jobs.clear();
    press({'5', key::kEnter});
    EXPECT_TRUE(print(key::F(5)));
    EXPECT_EQ(only_job(), "\r\n     \r\n     Deklaracja\r\n     \r\n     Pozycja 1\r\n") << sibling;
    disk.remove(sibling);
  }
}

TEST_F(FileToPrinterTest, NoMarginIsAskedWithoutF5OrWithoutASiblingProgram) {
  system_printer("HP");
  EXPECT_TRUE(print(key::F(5)));  // the keyboard script is empty: no prompt waited
  write_bytes("ORSEL.EXE", "");
  // A sibling with a key other than F5 asks no margin either, so both jobs hold the file
  // unchanged.
  EXPECT_TRUE(print(' '));
  ASSERT_EQ(printers->jobs.size(), 2u);
  for (const auto& job : printers->jobs) EXPECT_EQ(job.bytes, "\r\n" + kPrintFile);
}

TEST_F(FileToPrinterTest, AnEditOfVatIniBetweenTwoPrintoutsTakesEffect) {
  system_printer("HP");
  EXPECT_TRUE(print());
  // vat.ini is read again for every printout.
  system_printer("Biuro");
  EXPECT_TRUE(print());
  ASSERT_EQ(printers->jobs.size(), 2u);
  EXPECT_EQ(printers->jobs[0].printer, "HP");
  EXPECT_EQ(printers->jobs[1].printer, "Biuro");
}

TEST_F(FileToPrinterTest, APrintoutTheSpoolerRefusedIsToldWithTheReason) {
  system_printer("HP");
  printers->refuse_with = "printer offline";
  std::string message;
  // Sampled 100 ms in, while the message is on screen; a refusal still makes print return true.
  clock.at(milliseconds(100), [&] { message = screen_row(17); });
  EXPECT_TRUE(print());
  EXPECT_NE(message.find("Blad drukarki HP: printer offline"), std::string::npos) << message;
  // The message holds the printout for at least five seconds.
  EXPECT_GE(seconds(), 5.0);
}

TEST_F(FileToPrinterTest, APortThatCannotBeOpenedIsAnErrorAndTheLossIsTold) {
  ports.remove_lpt1();
  std::string message;
  clock.at(milliseconds(100), [&] { message = screen_row(17); });
  EXPECT_TRUE(print());
  // Exactly one error reaches the handler, naming the LPT1 device.
  ASSERT_EQ(handler.errors.size(), 1u);
  EXPECT_EQ(handler.errors[0].operation, ports.lpt1);
  // The device's path follows; the row shows as much of it as fits.
  EXPECT_NE(message.find("Blad drukarki LPT1: cannot open /"), std::string::npos) << message;
}

}  // namespace
}  // namespace intra
