/*
 * Checks read_header_form, the screen form for the declaration header. Keys are queued with press
 * before the form runs, and the form returns the key that ended it. What is accepted lands in the
 * M_ public variables set up by declare_working_values. One test checks where each label, field
 * and line sits on the 80-column screen; the others check that a bad month or type keeps the
 * cursor in its field.
 */
#include "intrastat/header_form.h"

#include <gtest/gtest.h>

#include "declaration_fixture.h"
#include "intrastat/header_values.h"
#include "screen/key_codes.h"

namespace intra::testing {
namespace {

struct HeaderFormTest : ::testing::Test, DeclarationFixture {
  // Clears the public variables so the form sees none left by another test.
  HeaderFormTest() { publics().clear(); }
  void enter(int times) { press(std::vector<int>(static_cast<std::size_t>(times), key::kEnter)); }
  // Replaces the content of the field with the cursor.
  void retype(const std::string& text) {
    // Home then Ctrl+Y empties the field before the new text is typed.
    press({key::kHome, key::kCtrlY});
    press_text(text);
    press({key::kEnter});
  }
  // Columns count from 0; substr throws if col lies past the end of the row.
  std::string at(int row, int col, std::size_t length) const { return screen_row(row).substr(col, length); }
};

TEST_F(HeaderFormTest, EveryLabelFieldAndLineAtItsPlace) {
  PublicVariables::PrivateScope scope(publics());
  declare_working_values(scope);
  publics().set("M_NODB", pad("HURT & SKLEP", 30));
  // Esc queued alone ends the form at once, so the screen shows the initial values, such as month
  // 12 and year 26.
  press({key::kEsc});
  EXPECT_EQ(read_header_form(), key::kEsc);

  struct Text {
    int row, col;
    std::string text;
  };
  const std::vector<Text> texts = {
      {0, 0, "DEKLARACJA INTRASTAT"},
      {0, 24, "e-mail: info@intrastat.pl"},
      {0, 56, "Nr wlasny: 1234567890123"},
      {2, 0, "1. Okres sprawozdawczy"},
      {4, 0, "mm: 12"},
      {4, 10, "nr zg.   1"},
      {5, 0, "rr: 26"},
      {5, 10, "nr wer   1"},
      {2, 32, "TYP DEKLARACJI [P/W] P"},
      {4, 32, "2. Rodzaj deklaracji"},
      {5, 32, "          [D/Z/K]    D"},
      {4, 60, "3. Kod izby celnej"},
      {5, 63, "350000"},
      {7, 0, "4. Odbiorca"},
      {8, 0, "      Nazwa       HURT & SKLEP"},
      {9, 0, "      ulica      "},
      {10, 0, "      kod, miasto"},
      {11, 0, "      telefon    "},
      {13, 0, "      NIP        "},
      {14, 0, "      REGON      "},
      {16, 0, "Rodzaje dowodow  "},
      {16, 34, "Kier."},
      {20, 42, "Wypelniajacy"},
      {21, 42, "   nazwisko:"},
      {22, 42, "   telefon :"},
      {23, 42, "   fax     :"},
      {24, 42, "   e-mail  :"},
  };
  for (const Text& t : texts) EXPECT_EQ(at(t.row, t.col, t.text.size()), t.text) << t.row << "," << t.col;
  // Rows 1, 6 and 15 are full-width rules of one repeated character. Rows 2 to 5 carry a separator
  // at columns 28 and 56, between the period, type and customs-office blocks.
  for (int row : {1, 6, 15}) EXPECT_EQ(screen_row(row), std::string(80, '\xc4')) << row;
  for (int row = 2; row <= 5; ++row) {
    EXPECT_EQ(at(row, 28, 1), "\xb3") << row;
    EXPECT_EQ(at(row, 56, 1), "\xb3") << row;
  }
}

TEST_F(HeaderFormTest, MonthThirteenCannotBeLeft) {
  PublicVariables::PrivateScope scope(publics());
  declare_working_values(scope);
  enter(2);        // e-mail, own number
  retype("13");    // refused: the cursor stays in the month
  retype("4");     // taken: on to the number
  retype("7");
  press({key::kEsc});
  read_header_form();
  // Only the 4 reached M_MM. Because the month was left once 4 was taken, the 7 went into the
  // number.
  EXPECT_EQ(publics().number("M_MM"), 4);
  EXPECT_EQ(publics().number("M_NR_ZG"), 7);
}

TEST_F(HeaderFormTest, TypeXCannotBeLeftAndAnyKindIsTaken) {
  PublicVariables::PrivateScope scope(publics());
  declare_working_values(scope);
  enter(6);      // up to the type
  retype("x");   // made "X" by the picture, refused
  retype("w");   // "W" taken
  retype("7");   // any kind
  retype("451000");
  press({key::kEsc});
  read_header_form();
  // The type is kept upper-case, and the kind took 7 even though the label offers D, Z or K.
  EXPECT_EQ(publics().text("M_TYP"), "W");
  EXPECT_EQ(publics().text("M_RODZAJ"), "7");
  EXPECT_EQ(publics().text("M_KOD_UC"), "451000");
}

}  // namespace
}  // namespace intra::testing
