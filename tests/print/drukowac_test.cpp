/*
 * Checks DRUKOWAC, which frames a prompt to get the printer ready and waits for a key, and
 * MOJSET_LPT. The fixture installs fake printers with "HP" as default and counts bells through
 * set_bell. look_at schedules a read of a screen row at a virtual time, since the prompt only
 * shows while DRUKOWAC waits. The destructor restores the bell, closes the raw output device and
 * clears the publics. DRUKOWAC gives true when a key answers and the printer is ready, false on
 * Esc or when the printer is still not ready at the second key.
 */
#include "print/drukowac.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fake_printer_platform.h"
#include "runtime/public_variables.h"
#include "print/printer_bell.h"
#include "print/raw_output_device.h"
#include "print_file_fixture.h"
#include "screen/colour.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using std::chrono::milliseconds;
using testing::InstalledFakePrinters;
using testing::PrintFileFixture;

constexpr Attribute kFrame = make_attribute(0, 7);           // "0/7"
constexpr Attribute kBright = make_attribute(7, 0, true);    // "7+/0"
constexpr Attribute kDefault = make_attribute(7, 0);         // W/N
constexpr unsigned char kDoubleCorner = 0xC9, kSingleCorner = 0xDA;

struct DrukowacTest : ::testing::Test, PrintFileFixture {
  InstalledFakePrinters printers;
  int bells = 0;
  std::vector<std::string> seen;  // row 17 when a look was taken

  DrukowacTest() {
    printers->printers = {"HP"};
    printers->default_name = "HP";
    set_bell([this] { ++bells; });
  }
  ~DrukowacTest() override {
    set_bell({});
    raw_output_device().close();
    publics().clear();
  }
  void look_at(int ms, int row = 17) {
    clock.at(milliseconds(ms), [this, row] { seen.push_back(screen_row(row)); });
  }
  unsigned char glyph(int r, int c) const { return con.screen().at(r, c).ch; }
  // M_LPT may be unassigned, and so logical, so it is read as text only when it holds text.
  std::string port() const { return publics().get("M_LPT").is_text() ? publics().text("M_LPT") : ""; }
};

TEST_F(DrukowacTest, ThePromptFramesAndAKeyAnswersIt) {
  con.set_colour("GR+/B");
  press({'x'});
  EXPECT_TRUE(DRUKOWAC());
  EXPECT_EQ(screen_row(17).substr(37, 23), "    PRZYGOTUJ  DRUKARKE");
  EXPECT_EQ(attr(17, 41), kBright);
  EXPECT_EQ(glyph(15, 30), kDoubleCorner);
  EXPECT_EQ(attr(15, 30), kFrame);
  EXPECT_EQ(attr(15, 72), kFrame);
  EXPECT_EQ(screen_row(19).substr(38, 25), "  Wcisnij dowolny klawisz");
  EXPECT_EQ(attr(19, 40), kDefault);
  EXPECT_EQ(glyph(18, 37), kSingleCorner);
  EXPECT_EQ(attr(18, 37), kDefault);
  EXPECT_EQ(con.colour_string(), "GR+/B");  // the caller's colour back
  // The prompt leaves the cursor hidden.
  EXPECT_FALSE(con.cursor_visible());
  EXPECT_EQ(bells, 0);
}

TEST_F(DrukowacTest, EscCancels) {
  press({key::kEsc});
  EXPECT_FALSE(DRUKOWAC());
}

TEST_F(DrukowacTest, ASpaceTypedAheadAnswersAtOnceAndStaysWaiting) {
  // A space typed ahead answers at once without being read: no virtual time passes, last_key stays
  // F5 and the space is still next.
  terminal.type({' '});
  con.set_last_key(key::F(5));
  EXPECT_TRUE(DRUKOWAC());
  EXPECT_EQ(seconds(), 0.0);
  EXPECT_EQ(con.last_key(), key::F(5));
  EXPECT_EQ(con.next_key(), ' ');
  // A space that was the last key read does the same.
  con.inkey(0);
  EXPECT_TRUE(DRUKOWAC());
  EXPECT_EQ(seconds(), 0.0);
}

TEST_F(DrukowacTest, APrinterNotReadySaysSoRingsAndAsksAgain) {
  // A stopped printer: the first key shows the message and rings, and the second still finds it
  // not ready.
  printers->stopped = true;
  press({'x', 'y'});
  look_at(150);
  EXPECT_FALSE(DRUKOWAC());  // still not ready at the second key
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(39, 25), "DRUKARKA NIE JEST GOTOWA ");
  EXPECT_EQ(attr(17, 39), kBright);
  EXPECT_EQ(bells, 1);

  // Ready by the second key: the state at that moment decides.
  press({'x', 'y'});
  // The printer turns ready 150 ms from now, between the two keys, so the second key finds it
  // ready.
  clock.at(clock.elapsed() + milliseconds(150), [this] { printers->stopped = false; });
  EXPECT_TRUE(DRUKOWAC());

  // Esc at the message cancels even when the printer got ready.
  printers->accepting = false;
  press({'x', key::kEsc});
  clock.at(clock.elapsed() + milliseconds(150), [this] { printers->accepting = true; });
  EXPECT_FALSE(DRUKOWAC());
  EXPECT_EQ(bells, 3);
}

TEST_F(DrukowacTest, WithoutADefaultPrinterDrukujTxtOrTheSecondPortCountAsReady) {
  // With no default printer the prompt rings and fails; then DRUKUJ.TXT, and later M_LPT set to
  // "LPT2", each count as ready without a bell.
  printers->default_name = "";
  press({'x', 'y'});
  EXPECT_FALSE(DRUKOWAC());
  EXPECT_EQ(bells, 1);

  write_bytes("DRUKUJ.TXT", "");
  press({'x'});
  EXPECT_TRUE(DRUKOWAC());
  disk.remove("DRUKUJ.TXT");

  publics().set("M_LPT", Value("LPT2"));
  press({'x'});
  EXPECT_TRUE(DRUKOWAC());
  EXPECT_EQ(bells, 1);
}

TEST_F(DrukowacTest, TabWithLptTxtChoosesThePortAndPointsTheDeviceAtIt) {
  // LPT.TXT makes Tab open a port menu.
  write_bytes("LPT.TXT", "");
  // The menu starts on LPT1; Down and Enter choose LPT2.
  press({key::kTab, key::kDown, key::kEnter});
  look_at(150, 16);
  look_at(150, 17);
  EXPECT_TRUE(DRUKOWAC());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(48, 7), "1. LPT1");
  EXPECT_EQ(seen[1].substr(37, 23), std::string(11, ' ') + "2. LPT2" + std::string(5, ' '));
  EXPECT_EQ(port(), "LPT2");
  // Choosing a port both stores it in M_LPT and names the raw output device after it.
  EXPECT_EQ(raw_output_device().name(), "LPT2");

  // The bar now starts on LPT2; Esc leaves the choice as it was.
  seen.clear();
  press({key::kTab, key::kEsc});
  // The attribute where the bar starts is read while the menu is open; the enhanced colour there
  // shows the bar resting on LPT2.
  clock.at(clock.elapsed() + milliseconds(150), [this] { seen.push_back(std::to_string(attr(17, 48))); });
  EXPECT_TRUE(DRUKOWAC());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::to_string(con.colours().enhanced));
  EXPECT_EQ(port(), "LPT2");

  // Up from LPT2 moves the bar to LPT1.
  press({key::kTab, key::kUp, key::kEnter});
  EXPECT_TRUE(DRUKOWAC());  // the default printer is ready
  EXPECT_EQ(port(), "LPT1");
  EXPECT_EQ(raw_output_device().name(), "LPT1");
}

TEST_F(DrukowacTest, TabWithoutLptTxtIsAnyKey) {
  // Without LPT.TXT, Tab answers like any other key and neither M_LPT nor the device changes.
  press({key::kTab});
  EXPECT_TRUE(DRUKOWAC());
  EXPECT_EQ(port(), "");
  EXPECT_EQ(raw_output_device().name(), "");
}

TEST_F(DrukowacTest, MojsetLptAppliesOnlyAChosenPortAndOnlyWithLptTxt) {
  publics().set("M_LPT", Value("LPT1"));
  // MOJSET_LPT returns true in all three calls; the device stays unnamed for LPT1 without LPT.TXT
  // and for LPT3 with it, and takes LPT1 only at the end.
  EXPECT_TRUE(MOJSET_LPT());
  EXPECT_EQ(raw_output_device().name(), "");  // no LPT.TXT
  write_bytes("LPT.TXT", "");
  publics().set("M_LPT", Value("LPT3"));
  EXPECT_TRUE(MOJSET_LPT());
  EXPECT_EQ(raw_output_device().name(), "");
  publics().set("M_LPT", Value("LPT1"));
  EXPECT_TRUE(MOJSET_LPT());
  EXPECT_EQ(raw_output_device().name(), "LPT1");
}

}  // namespace
}  // namespace intra
