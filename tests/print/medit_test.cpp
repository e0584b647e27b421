#include "print/medit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "print/print_file_fixture.h"
#include "print/viewer_services.h"
#include "screen/colour.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

// The editor run over a temporary directory; printing and the PDF routine
// are recorded instead of done.
struct MeditTest : ::testing::Test, testing::PrintFileFixture {
  bool printer_ready = true;
  int printer_questions = 0;
  std::vector<std::string> printed;  // the file's bytes at each printout
  std::vector<std::string> pdfs;     // the file's bytes when the PDF was asked for
  ViewerServices saved = viewer_services();

  MeditTest() {
    ViewerServices& s = viewer_services();
    s.drukowac = [this] {
      ++printer_questions;
      return printer_ready;
    };
    s.file_to_printer = [this](const std::string& f) { printed.push_back(bytes(f)); };
    s.make_pdf = [this](const std::string& f) {
      pdfs.push_back(bytes(f));
      return std::string("pdf\\x.pdf");
    };
  }
  ~MeditTest() override { viewer_services() = saved; }

  // Types the keys one after another, then runs MEDIT on the file.
  void edit(const std::string& file, std::initializer_list<int> keys) {
    press(keys);
    EXPECT_TRUE(MEDIT(file));
  }
};

TEST_F(MeditTest, EscSavesTheChanges) {
  write_bytes("r.txt", "first\r\nsecond\r\n");
  // Esc is typed twice: the first one is the key of the first (idle) call
  // only when no other key came before it.
  edit("r.txt", {key::kDown, 'X', key::kEsc});
  EXPECT_EQ(bytes("r.txt"), "first\r\nXsecond\r\n\r\n");
  EXPECT_TRUE(printed.empty());
  EXPECT_TRUE(pdfs.empty());
}

TEST_F(MeditTest, TheDeclarationIsEditedInItsLettersAndSavedInItsOwnCharacterSet) {
  const std::string prolog = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n";
  write_bytes("d.xml", prolog + "<IST Nazwa=\"\xa3\xf3\x64\xbc\" />\r\n");  // "Łódź" in ISO-8859-2
  std::string second_line;
  clock.at(std::chrono::milliseconds(50), [&] { second_line = screen_row(2); });
  // "ż" typed (its code page 852 byte) at the start of the second line.
  edit("d.xml", {key::kDown, 0xbe, key::kEsc});
  EXPECT_EQ(second_line.substr(1, 20), "<IST Nazwa=\"\x9d\xa2\x64\xab\" />");
  EXPECT_EQ(bytes("d.xml"), prolog + "\xbf<IST Nazwa=\"\xa3\xf3\x64\xbc\" />\r\n\r\n");
}

TEST_F(MeditTest, AMissingFileIsCreatedAndSavedWithTheText) {
  edit("nowy.txt", {'a', 'b', key::kEsc});
  EXPECT_EQ(bytes("nowy.txt"), "ab\r\n\x1A\r\n");
}

TEST_F(MeditTest, FrameAndStatusRowFollowingTheCursor) {
  write_bytes("r.txt", "abc\r\ndefgh\r\n");
  // The screen as the editor left it when F5 asked for the printer.
  std::string row24;
  std::string row0;
  Attribute line_attr = 0, label_attr = 0, keyname_attr = 0;
  viewer_services().drukowac = [&] {
    row24 = screen_row(24);
    row0 = screen_row(0);
    line_attr = attr(24, 2);
    label_attr = attr(24, 0);
    keyname_attr = attr(24, 50);
    return false;
  };
  edit("r.txt", {key::kDown, key::kEnd, key::F(5), key::kEsc});
  // Line 2, column 5 (from 0), each padded to four places.
  EXPECT_EQ(row24.substr(0, 18), "L 2     K 5       ");
  EXPECT_EQ(row24.substr(18, 26), "^N/^Y-wstaw/skasuj wiersz ");
  EXPECT_EQ(row24.substr(50, 9), "F5 - Druk");
  EXPECT_EQ(row24.substr(67, 13), "Esc - Wyjscie");
  const Attribute bright = make_attribute(7, 0, true);
  EXPECT_EQ(line_attr, bright);
  EXPECT_EQ(keyname_attr, bright);
  EXPECT_NE(label_attr, bright);
  EXPECT_EQ(row0.size(), 80u);
  EXPECT_EQ(row0.substr(1, 3), std::string(3, row0[1]));  // the frame's top line
  EXPECT_NE(row0[1], ' ');
}

TEST_F(MeditTest, F5PrintsTheCurrentTextAndGoesOnAtTheSamePlace) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "wiersz " + std::to_string(i) + "\r\n";
  write_bytes("r.txt", text);
  // Down 40 times: line 41 on the last window row; column 3.
  std::vector<int> keys(40, key::kDown);
  keys.insert(keys.end(), {key::kRight, key::kRight, key::kRight, '*', key::F(5), '#', key::F(5), key::kEsc});
  std::vector<std::string> top_rows, bottom_rows;
  viewer_services().drukowac = [&] {
    top_rows.push_back(screen_row(1).substr(1, 9));
    bottom_rows.push_back(screen_row(22).substr(1, 11));
    return true;
  };
  press(keys);
  EXPECT_TRUE(MEDIT("r.txt"));
  ASSERT_EQ(printed.size(), 2u);
  // Printed as edited so far, without a line end added.
  std::string expected_print = text;
  expected_print.replace(expected_print.find("wiersz 41"), 9, "wie*rsz 41");
  EXPECT_EQ(printed[0], expected_print);
  // '#' typed after the printout lands right after '*': same line, same
  // column, and the window shows the same part of the text (lines 20..41).
  EXPECT_NE(printed[1].find("wie*#rsz 41\r\n"), std::string::npos);
  EXPECT_EQ(top_rows, (std::vector<std::string>{"wiersz 20", "wiersz 20"}));
  EXPECT_EQ(bottom_rows, (std::vector<std::string>{"wie*rsz 41 ", "wie*#rsz 41"}));
  EXPECT_EQ(bytes("r.txt"), printed[1] + "\r\n");
}

TEST_F(MeditTest, EscAtThePrinterQuestionPrintsNothingAndEditingGoesOn) {
  write_bytes("r.txt", "abc\r\n");
  printer_ready = false;
  edit("r.txt", {'1', key::F(5), '2', key::kEsc});
  EXPECT_EQ(printer_questions, 1);
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(bytes("r.txt"), "12abc\r\n\r\n");
}

TEST_F(MeditTest, AltPSavesThenMakesThePdf) {
  write_bytes("r.txt", "abc\r\n");
  edit("r.txt", {'z', key::kAltP});
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdfs[0], "zabc\r\n\r\n");
  EXPECT_EQ(bytes("r.txt"), "zabc\r\n\r\n");
}

TEST_F(MeditTest, TheScreenIsGivenBack) {
  con.say(5, 5, "under the editor");
  write_bytes("r.txt", "abc\r\n");
  edit("r.txt", {key::kEsc});
  EXPECT_EQ(screen_row(5).substr(5, 16), "under the editor");
  EXPECT_FALSE(con.cursor_visible());
}

}  // namespace
}  // namespace intra
