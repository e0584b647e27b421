/*
 * Tests the calculator by scripting keys into a CalculatorScreen and reading the screens it
 * recorded. Each test builds a fresh CalculatorScreen, which resets the calculator memory and the
 * field query. script() queues keys at kTyped and Esc at kClosing, KALKULATOR or KALK runs, and
 * before_closing() picks the screen the user saw just before the Esc. Parameterized suites check
 * the entry line and tape for key sequences and for window moves. The other tests cover colours,
 * the restored screen, memory, writing back to a numeric public variable, the Alt+K binding and
 * random keys.
 */
#include "tools/calculator.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../screen/key_script.h"
#include "calculator_screen.h"
#include "runtime/public_variables.h"
#include "screen/form.h"
#include "screen/key_codes.h"

namespace intra {
namespace {

using testing::CalculatorScreen;
using testing::keys;
using Tape = std::vector<std::string>;

// 19 dashes, the width of the tape column, matched whole against tape rows.
const std::string kRule(19, '-');

// Builds the attribute a colour pair gives, for comparing with screen cells.
Attribute attr_of(const char* pair) {
  Attribute a{};
  ColourSetting::parse_pair(pair, a);
  return a;
}

struct ScriptCase {
  const char* name;
  std::vector<int> script;
  std::string entry;  // the entry line while the calculator waits for the closing Esc
  Tape tape;          // the tape then, from the top
};

class Script : public ::testing::TestWithParam<ScriptCase> {};

// script() closes with Esc at kClosing by default, so the screen before it shows the finished
// state.
TEST_P(Script, ShowsTheEntryLineAndTape) {
  CalculatorScreen s;
  s.script(GetParam().script);
  EXPECT_TRUE(KALKULATOR());
  const ScreenBuffer& seen = s.before_closing();
  EXPECT_EQ(CalculatorScreen::entry(seen), GetParam().entry);
  EXPECT_EQ(CalculatorScreen::tape(seen), GetParam().tape);
}

// Each row's name becomes the test name. In "Chain", 2+3 closes under a rule as 5, then +4 carries
// on from 5. In "ByZeroNothing", = after /0 adds no rule to the tape. In "OverflowTakesNoDigits",
// the overflow stays on the tape and 5+1= starts over from 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, Script,
    ::testing::Values(
        ScriptCase{"Sum", keys({"1234+566="}), "1 800", {"", "1 234", "+", "566", kRule}},
        ScriptCase{"Quotient", keys({"10/4="}), "2.5", {"", "10", "/", "4", kRule}},
        ScriptCase{"Third", keys({"1/3="}), "0.333 333", {"", "1", "/", "3", kRule}},
        ScriptCase{"ByZeroNothing", keys({"5/0="}), "0", {"", "5", "/"}},
        ScriptCase{"ByZeroPointGivesNought", keys({"5/0.="}), "0", {"", "5", "/", "0.", kRule}},
        ScriptCase{"NegativeFirst", keys({"-5+3="}), "-2", {"-", "-5", "+", "3", kRule}},
        ScriptCase{"PlusTakesTheSignBack", keys({"-+5+3="}), "8", {"", "5", "+", "3", kRule}},
        ScriptCase{"Product", keys({"2*3="}), "6", {"", "2", "*", "3", kRule}},
        ScriptCase{"Difference", keys({"7-9="}), "-2", {"", "7", "-", "9", kRule}},
        ScriptCase{"EnterGivesTheResult", keys({"7-9", key::kEnter}), "-2", {"", "7", "-", "9", kRule}},
        ScriptCase{"Chain", keys({"2+3+4="}), "9", {"", "2", "+", "3", kRule, "5", "+", "4", kRule}},
        ScriptCase{"CommaIsThePoint", keys({"12,5+1="}), "13.5", {"", "12.5", "+", "1", kRule}},
        ScriptCase{"SixteenthDigitRefused", keys({"1234567890123456"}), "123 456 789 012 345", {""}},
        ScriptCase{"SecondPointRefused", keys({"1.2.3"}), "1.23", {""}},
        ScriptCase{"BackspaceOnSeven", keys({"7", key::kBackspace}), "0", {""}},
        ScriptCase{"NoughtOnZero", keys({"000"}), "0", {""}},
        ScriptCase{"ClosedSumOnTape", keys({"1+1=5"}), "0", {"", "1", "+", "1", kRule, "2", ""}},
        ScriptCase{"OperatorCarriesTheResultOn", keys({"1+1=*3="}), "6",
                   {"", "1", "+", "1", "------------------*", "3", kRule}},
        ScriptCase{"OperatorAfterClosedSum", keys({"1+1=5-1="}), "1",
                   {"", "1", "+", "1", kRule, "2", "", "2", "-", "1", kRule}},
        ScriptCase{"EqualsWithoutSecondNumber", keys({"5==", key::kEnter, "+="}), "0", {"", "5", "+"}},
        ScriptCase{"Clear", keys({"12+3c"}), "0", {""}},
        ScriptCase{"OddKeysIgnored", keys({"1x", key::kUp, key::F(2), key::kAltK, key::kDel, "2"}), "12", {""}},
        ScriptCase{"Overflow", keys({"99999999*99999999="}), "*** *** *** *** ***",
                   {"", "99 999 999", "*", "99 999 999", kRule}},
        ScriptCase{"OverflowTakesNoOperator", keys({"99999999*99999999=+5="}), "*** *** *** *** ***",
                   {"", "99 999 999", "*", "99 999 999", kRule}},
        ScriptCase{"OverflowTakesNoDigits", keys({"99999999*99999999=5+1="}), "0",
                   {"", "99 999 999", "*", "99 999 999", kRule, "*** *** *** *** ***", ""}},
        ScriptCase{"ClearAfterOverflow", keys({"99999999*99999999=c2+2="}), "4", {"", "2", "+", "2", kRule}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Row 24 holds the label and row 23 the entry line from x to x+18. The frame cells at x-1 and x+19
// and the tape row above use their own colours; the cursor is hidden.
TEST(Calculator, DrawsItsFrameEntryLineAndLabelInItsColours) {
  CalculatorScreen s;
  s.script({});
  KALKULATOR();
  const ScreenBuffer& seen = s.before_closing();
  const int x = CalculatorScreen::x();
  EXPECT_EQ(seen.row_text(24).substr(x, 19), "+ - * /  KALKULATOR");
  EXPECT_EQ(seen.at(24, x).attr, attr_of("N/B"));
  EXPECT_EQ(seen.at(23, x - 1).attr, attr_of("B/B"));
  EXPECT_EQ(seen.at(22, x + 19).attr, attr_of("B/B"));
  EXPECT_EQ(seen.at(23, x).attr, attr_of("W+/RB"));
  EXPECT_EQ(seen.at(23, x + 18).attr, attr_of("W+/RB"));
  EXPECT_EQ(seen.at(22, x).attr, attr_of("N/W"));
  EXPECT_EQ(seen.row_text(23).substr(x, 19), std::string(18, ' ') + "0");
  EXPECT_FALSE(seen.cursor_visible());
}

// With set_colour(false) the frame and label use green pairs instead of blue.
TEST(Calculator, UsesGreenOnAMonochromeScreen) {
  CalculatorScreen s;
  s.terminal.set_colour(false);
  s.script({});
  KALKULATOR();
  const ScreenBuffer& seen = s.before_closing();
  const int x = CalculatorScreen::x();
  EXPECT_EQ(seen.at(23, x - 1).attr, attr_of("G/G"));
  EXPECT_EQ(seen.at(24, x).attr, attr_of("N/G"));
}

// Twenty "1+" pairs overflow the tape's height. tape() climbs while cells carry the tape colour,
// so 23 rows means it reached row 0.
TEST(Calculator, TheTapeStopsGrowingAtTheTopRow) {
  CalculatorScreen s;
  std::vector<int> script;
  for (int i = 0; i < 20; ++i) script.insert(script.end(), {'1', '+'});
  s.script(script);
  KALKULATOR();
  const ScreenBuffer& seen = s.before_closing();
  const Tape tape = CalculatorScreen::tape(seen);
  ASSERT_EQ(tape.size(), 23u);  // rows 0 to 22
  EXPECT_EQ(tape.back(), "+");
  EXPECT_EQ(CalculatorScreen::entry(seen), "0");
  EXPECT_EQ(tape[tape.size() - 2], "20");  // the running total before the last "+"
}

// The whole 25 by 80 screen is saved before and after. Moving the window right twice and closing
// must still leave every cell, the colour, the position and the cursor as they were.
TEST(Calculator, EscPutsTheScreenColourAndCursorBack) {
  CalculatorScreen s;
  s.con.say(23, 10, "behind the calculator");
  s.con.set_colour("GR+/B");
  s.con.set_pos(5, 7);
  s.con.show_cursor(false);
  const SavedRegion before = s.con.save(0, 0, 24, 79);
  s.script(keys({"12+3=", key::kRight, key::kRight}));
  KALKULATOR();
  const SavedRegion after = s.con.save(0, 0, 24, 79);
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(s.con.colour_string(), "GR+/B");
  EXPECT_EQ(s.con.row(), 5);
  EXPECT_EQ(s.con.col(), 7);
  EXPECT_TRUE(s.con.cursor_visible());
}

// The "99" typed at time 0 is typed ahead and discarded. The "77" after the Esc is left over and
// must be gone too: next_key() gives 0.
TEST(Calculator, DiscardsKeysTypedAheadAndLeftOver) {
  CalculatorScreen s;
  s.terminal.keys().type_text("99");
  s.script(keys({"5"}), false);
  s.terminal.keys().type_after(CalculatorScreen::kClosing, {key::kEsc, '7', '7'});
  KALKULATOR();
  EXPECT_EQ(CalculatorScreen::entry(s.before_closing()), "5");
  EXPECT_EQ(s.con.next_key(), 0);
}

TEST(Calculator, MemoryStoresTheResultAndTypesItBack) {
  CalculatorScreen s;
  s.script(keys({"1+1=m"}));
  KALKULATOR();
  EXPECT_EQ(calc::trimmed(calculator_memory().M_KALK), "2");

  // The new CalculatorScreen resets the memory, so M_KALK is set only after constructing it; n
  // types it back and empties it.
  CalculatorScreen again;
  calculator_memory().M_KALK = calc::right_aligned("2");
  again.script(keys({"5+n="}));
  KALKULATOR();
  EXPECT_EQ(CalculatorScreen::entry(again.before_closing()), "7");
  EXPECT_EQ(calculator_memory().M_KALK, "");
}

TEST(Calculator, MemoryTakesTheSecondNumberWhileItIsTyped) {
  CalculatorScreen s;
  s.script(keys({"5+12M"}));
  KALKULATOR();
  EXPECT_EQ(calc::trimmed(calculator_memory().M_KALK), "12");
}

TEST(Calculator, EmptyMemoryTypesNothing) {
  CalculatorScreen s;
  s.script(keys({"5+n"}));
  KALKULATOR();
  EXPECT_EQ(CalculatorScreen::entry(s.before_closing()), "0");
  EXPECT_EQ(CalculatorScreen::tape(s.before_closing()), (Tape{"", "5", "+"}));
}

// The overflow shows as asterisks; m must not store that text.
TEST(Calculator, AnOverflowIsNeverStoredInMemory) {
  CalculatorScreen s;
  s.script(keys({"99999999*99999999=m"}));
  KALKULATOR();
  EXPECT_EQ(calculator_memory().M_KALK, "");
}

struct MoveCase {
  int start;
  int key;
  int after;
};

class Moving : public ::testing::TestWithParam<MoveCase> {};

// Each arrow moves the window one column, held to 1..60: from 1 left stays 1, from 59 right gives
// 60. The label is looked for at the new column.
TEST_P(Moving, CarriesTheWindowWithinColumnsOneToSixty) {
  CalculatorScreen s;
  calculator_memory().LX_KALK = GetParam().start;
  s.script(keys({"12+", GetParam().key}));
  KALKULATOR();
  EXPECT_EQ(calculator_memory().LX_KALK, GetParam().after);
  const ScreenBuffer& seen = s.before_closing();
  EXPECT_EQ(CalculatorScreen::entry(seen), "0");
  EXPECT_EQ(CalculatorScreen::tape(seen), (Tape{"", "12", "+"}));
  EXPECT_EQ(seen.row_text(24).substr(GetParam().after, 19), "+ - * /  KALKULATOR");
}

INSTANTIATE_TEST_SUITE_P(Keys, Moving,
                         ::testing::Values(MoveCase{1, key::kLeft, 1}, MoveCase{60, key::kRight, 60},
                                           MoveCase{30, key::kLeft, 29}, MoveCase{30, key::kRight, 31},
                                           MoveCase{2, key::kLeft, 1}, MoveCase{59, key::kRight, 60}));

// Moving from 30 to 32 gives columns 29 and 30 back their '#' in the default colour; the frame is
// then at 31 and the entry line at 32..50, with the '#' from 52 on untouched.
TEST(Calculator, MovingRestoresTheScreenBehindTheWindow) {
  CalculatorScreen s;
  s.con.say(22, 0, std::string(80, '#'));
  s.con.say(23, 0, std::string(80, '#'));
  calculator_memory().LX_KALK = 30;
  s.script(keys({key::kRight, key::kRight}));
  KALKULATOR();
  const ScreenBuffer& seen = s.before_closing();
  EXPECT_EQ(seen.row_text(23).substr(29, 2), "##");
  EXPECT_EQ(seen.at(23, 29).attr, ColourSetting::kDefaultStandard);
  EXPECT_EQ(seen.at(23, 31).attr, attr_of("B/B"));
  EXPECT_EQ(seen.row_text(23).substr(32, 19), std::string(18, ' ') + "0");
  EXPECT_EQ(seen.row_text(23).substr(52, 28), std::string(28, '#'));
}

// Esc comes at kClosing / 2 while the result stands. The first frame shows the field's value as
// the entry line, and the result is written back to the public variable.
TEST(Calculator, StartsFromANumericFieldAndWritesTheResultBack) {
  CalculatorScreen s;
  publics().set("M_KALK_POLE", 12.5);
  set_editing_field_query([] { return std::string("M_KALK_POLE"); });
  s.script(keys({"+1="}), false);
  s.terminal.keys().type_after(CalculatorScreen::kClosing / 2, {key::kEsc});  // while the result stands
  KALKULATOR();
  ASSERT_GE(s.terminal.frames().size(), 2u);
  EXPECT_EQ(CalculatorScreen::entry(s.terminal.frames().front().screen), "12.50");
  EXPECT_EQ(CalculatorScreen::entry(s.seen_before(CalculatorScreen::kClosing / 2)), "13.5");
  EXPECT_DOUBLE_EQ(publics().number("M_KALK_POLE"), 13.5);
}

// Closing while the second number is still being typed writes that number, not a result, to the
// field.
TEST(Calculator, WritesBackTheSecondNumberWhileItIsTyped) {
  CalculatorScreen s;
  publics().set("M_KALK_POLE", 12.5);
  set_editing_field_query([] { return std::string("M_KALK_POLE"); });
  s.script(keys({"+4"}));
  KALKULATOR();
  EXPECT_DOUBLE_EQ(publics().number("M_KALK_POLE"), 4);
}

TEST(Calculator, OpeningAndClosingKeepsAFieldsDecimals) {
  CalculatorScreen s;
  publics().set("M_KALK_POLE", 0.125);
  set_editing_field_query([] { return std::string("M_KALK_POLE"); });
  s.script({});
  KALKULATOR();
  EXPECT_DOUBLE_EQ(publics().number("M_KALK_POLE"), 0.125);
}

// Each block has its own CalculatorScreen, so memory and the field query start fresh. A text
// field, an overflow and a value too wide for the entry line all leave the variable unchanged.
TEST(Calculator, LeavesTextFieldsAndOverflowsAlone) {
  {
    CalculatorScreen s;
    publics().set("M_KALK_POLE", "tekst");
    set_editing_field_query([] { return std::string("M_KALK_POLE"); });
    s.script(keys({"5"}));
    KALKULATOR();
    EXPECT_EQ(publics().text("M_KALK_POLE"), "tekst");
  }
  {
    CalculatorScreen s;
    publics().set("M_KALK_POLE", 3.0);
    set_editing_field_query([] { return std::string("M_KALK_POLE"); });
    s.script(keys({"c99999999*99999999="}));
    KALKULATOR();
    EXPECT_DOUBLE_EQ(publics().number("M_KALK_POLE"), 3.0);
  }
  {
    CalculatorScreen s;
    publics().set("M_KALK_POLE", 1e18);  // wider than the entry line
    set_editing_field_query([] { return std::string("M_KALK_POLE"); });
    s.script(keys({"5"}));
    KALKULATOR();
    EXPECT_EQ(CalculatorScreen::entry(s.terminal.frames().front().screen), "0");
    EXPECT_DOUBLE_EQ(publics().number("M_KALK_POLE"), 1e18);
  }
}

// The query is called while the calculator runs, so it records whether Alt+K was bound then.
TEST(Calculator, AltKIsUnboundWhileItRunsAndBoundAfterwards) {
  CalculatorScreen s;
  bool bound_while_running = true;
  set_editing_field_query([&] {
    bound_while_running = s.con.has_hot_key(key::kAltK);
    return std::string();
  });
  EXPECT_FALSE(s.con.has_hot_key(key::kAltK));
  s.script({});
  KALK();
  EXPECT_FALSE(bound_while_running);
  EXPECT_TRUE(s.con.has_hot_key(key::kAltK));
}

// Alt+K is read by form.read(). The calculator then takes +1= at kTyped and Esc at kClosing, and
// Enter at twice kClosing ends the form with the field updated.
TEST(Calculator, AltKInAFormAfterTheFirstUseWorksOnTheField) {
  CalculatorScreen s;
  s.script({});
  KALK();  // the first use binds Alt+K
  publics().set("M_KALK_POLE", 12.5);
  Form form(s.con, publics());  // the calculator finds the field the form is editing
  form.get(5, 10, "M_KALK_POLE", "999.99");
  s.terminal.keys().type({key::kAltK});
  s.terminal.keys().type_after(CalculatorScreen::kTyped, {'+', '1', '='});
  s.terminal.keys().type_after(CalculatorScreen::kClosing, {key::kEsc});
  s.terminal.keys().type_after(2 * CalculatorScreen::kClosing, {key::kEnter});
  EXPECT_EQ(form.read(), key::kEnter);
  EXPECT_DOUBLE_EQ(publics().number("M_KALK_POLE"), 13.5);
  EXPECT_EQ(s.con.screen().row_text(5).substr(10, 6), " 13.50");  // the field took the result
  EXPECT_TRUE(s.con.has_hot_key(key::kAltK));
  EXPECT_EQ(form_editing_variable(), "");
}

// The fixed seed makes the 20 rounds of 400 keys repeat the same way. Each round checks that the
// window stays in columns 1..60 and that the entry line is not blank.
TEST(Calculator, AnyKeysNeverBreakIt) {
  const std::vector<int> pool = {'0', '1', '5', '9', '.', ',', '+', '-', '*', '/', '=', key::kEnter,
                                 key::kBackspace, 'c', 'm', 'n', 'M', 'N', key::kLeft, key::kRight,
                                 'x', key::kUp, key::F(3), key::kAltK, 0x7F, 255};
  std::mt19937 random(1234);
  for (int round = 0; round < 20; ++round) {
    CalculatorScreen s;
    std::vector<int> script;
    for (int i = 0; i < 400; ++i) script.push_back(pool[random() % pool.size()]);
    s.script(script);
    EXPECT_NO_THROW(KALKULATOR());
    const int x = CalculatorScreen::x();
    EXPECT_GE(x, 1);
    EXPECT_LE(x, 60);
    const std::string entry = s.before_closing().row_text(23).substr(x, 19);
    EXPECT_NE(entry.find_first_not_of(' '), std::string::npos) << "round " << round;
  }
}

}  // namespace
}  // namespace intra
