// Print files that declare ISO-8859-2 (the IST declaration) are shown,
// printed and turned into PDF files with their Polish letters, as if they
// were code page 852 like every other print file.
#include "print/print_file_charset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fake_printer_platform.h"
#include "print/prntypefile.h"
#include "print/text_viewer.h"
#include "print/tworz_pdf.h"
#include "print_file_fixture.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using testing::InstalledFakePrinters;
using testing::PrintFileFixture;

const std::string kProlog = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n";
// "Łódź" in the declaration's ISO-8859-2 and in code page 852.
const std::string kIsoFile = kProlog + "<IST Nazwa=\"\xa3\xf3\x64\xbc\" />\r\n";
const std::string kAsCp852 = kProlog + "<IST Nazwa=\"\x9d\xa2\x64\xab\" />\r\n";
// An ordinary report in code page 852.
const std::string kReport = "RAPORT \x9d\xa2\x64\xab\r\n";

TEST(PrintFileCharset, OnlyAnXmlPrologOnTheFirstLineDeclaresIso88592) {
  struct Case {
    std::string start;
    PrintFileCharset charset;
  } cases[] = {
      {kProlog, PrintFileCharset::Iso88592},
      {"<?xml version='1.0' encoding='iso-8859-2'?>", PrintFileCharset::Iso88592},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", PrintFileCharset::Cp852},
      {"<?xml version=\"1.0\"?>\r\n<a encoding=\"ISO-8859-2\"/>", PrintFileCharset::Cp852},
      {" <?xml encoding=\"ISO-8859-2\"?>", PrintFileCharset::Cp852},
      {"RAPORT encoding=\"ISO-8859-2\"\r\n", PrintFileCharset::Cp852},
      {"", PrintFileCharset::Cp852},
  };
  for (const Case& c : cases) EXPECT_EQ(charset_of_start(c.start), c.charset) << c.start;
}

std::string without_creation_time(std::string pdf) {
  const std::size_t at = pdf.find("/CreationDate (");
  return at == std::string::npos ? pdf : pdf.erase(at, pdf.find(')', at) - at);
}

struct PrintFileCharsetTest : ::testing::Test, PrintFileFixture {
  InstalledFakePrinters printers;
  PrintFileCharsetTest() {
    write_bytes("intr_W03.xml", kIsoFile);
    write_bytes("raport.prn", kReport);
    printers->printers = {"HP"};
  }
  std::string read_through_view(const std::string& name) {
    auto file = as_cp852(open_read(name));
    std::string bytes(200, '\0');
    bytes.resize(static_cast<std::size_t>(file->read_at(0, bytes.data(), bytes.size())));
    return bytes;
  }
  std::string printed(const std::string& name) {
    RawOutputDevice device;
    device.set("HP", name);
    EXPECT_TRUE(PRNTYPEFILE(name, 0, device));
    EXPECT_TRUE(device.close());
    return printers->jobs.empty() ? "(no job)" : printers->jobs.back().bytes;
  }
};

TEST_F(PrintFileCharsetTest, TheDeclarationReadsAsCodePage852AndOtherFilesAsTheyAre) {
  EXPECT_EQ(read_through_view("intr_W03.xml"), kAsCp852);
  EXPECT_EQ(read_through_view("raport.prn"), kReport);
  EXPECT_EQ(to_cp852(PrintFileCharset::Iso88592, "\xa3"), "\x9d");
  EXPECT_EQ(from_cp852(PrintFileCharset::Iso88592, "\x9d"), "\xa3");
  EXPECT_EQ(from_cp852(PrintFileCharset::Cp852, "\x9d"), "\x9d");
}

TEST_F(PrintFileCharsetTest, TheViewerShowsTheDeclarationsLetters) {
  std::string second_row;
  clock.at(std::chrono::milliseconds(50), [&] { second_row = screen_row(1); });
  press({key::kEsc});
  READTEXT("intr_W03.xml");
  EXPECT_EQ(second_row.substr(0, 20), "<IST Nazwa=\"\x9d\xa2\x64\xab\" />");
}

TEST_F(PrintFileCharsetTest, ThePrinterAndThePdfGetTheLettersInCodePage852) {
  EXPECT_EQ(printed("intr_W03.xml"), "\r\n" + kAsCp852);
  // The PDF equals that of the same text in code page 852, which must not
  // declare ISO-8859-2 (it would be taken for it): the declaration's last
  // character differs and nothing else (nor the creation time, which the
  // writer's message moves on).
  std::string other = kAsCp852;
  other.replace(other.find("8859-2"), 6, "8859-X");
  write_bytes("inny.xml", other);
  const std::string pdf = TWORZ_PDF("intr_W03.xml", "dekl");
  ASSERT_FALSE(pdf.empty());
  std::string from_iso = bytes(pdf);
  ASSERT_EQ(TWORZ_PDF("inny.xml", "dekl"), pdf);
  from_iso.replace(from_iso.find("8859-2"), 6, "8859-X");
  EXPECT_EQ(without_creation_time(bytes(pdf)), without_creation_time(from_iso));
}

}  // namespace
}  // namespace intra
