#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/pdf_line_encoder.h"

namespace intra {
namespace {

using pdf::KODUJ;
using pdf::Overlay;
using pdf::PdfLineState;

// Positions (1 = the first column) flagged in an overlay.
std::vector<int> positions(const Overlay& overlay) {
  std::vector<int> flagged;
  for (std::size_t i = 0; i < overlay.flags.size(); ++i)
    if (overlay.flags[i]) flagged.push_back(static_cast<int>(i) + 1);
  EXPECT_EQ(overlay.used, !flagged.empty());
  return flagged;
}

using Positions = std::vector<int>;

const std::string kLargeHeader = "\x1b&l0O\x1b(10U\x1b(s0P\x1b(s6H\x1b(s14V\x1b(s0S\x1b(s0B\x1b(s4101T\x1b(s2Q";
const std::string kSmallHeader = "\x1b&l0O\x1b(10U\x1b(s0P\x1b(s20H\x1b(s10V\x1b(s0S\x1b(s0B\x1b(s4101T\x1b(s2Q";

TEST(Koduj, PolishLettersBecomeBaseLettersWithTheirAccents) {
  struct Case {
    std::string line, text;
    Positions o_gora, s_gora, o_dol, k_gora, k_dol;
  } cases[] = {
      // Ł ó d ź
      {"\x9d\xa2" "d\xab", "\xe8odz", {}, {2, 4}, {}, {}, {}},
      // Zażółć gęślą jaźń
      {"Za\xbe\xa2\x88\x86 g\xa9\x98l\xa5 ja\xab\xe4", "Zazo\xf8" "c gesla jazn", {}, {4, 6, 10, 16, 17}, {9, 12}, {}, {3}},
      // Ą Ę Ć Ń Ó Ś Ź Ż
      {"\xa4\xa8\x8f\xe3\xe0\x97\x8d\xbd", "AECNOSZZ", {3, 4, 5, 6, 7}, {}, {1, 2}, {8}, {}},
      // L and l overstruck with "/", the box-drawing line, guillemets left out
      {"L\x08/l\x08/ \xc4\xc4 \xaf" "a\xae", "\xe8\xf8 \xd0\xd0 a", {}, {}, {}, {}, {}},
      // overstrike marks: backspace "'" out, backspace "," out with a form feed after it
      {"o\x08'x a\x08,\x0c" "b c\x08,", "ox ab c", {}, {}, {}, {}, {}},
      // accents land on the letter they belong to after bytes taken out
      {"\xaf\xa2 L\x08/\xa2", "o \xe8o", {}, {1, 4}, {}, {}, {}},
      // the text after a CR is drawn from the line's start
      {"abc\r\xa2", "abc\ro", {}, {1}, {}, {}, {}},
      // trailing blanks go; other codes and control bytes stay
      {"\x1b(s3Bab\x08.  ", "\x1b(s3Bab\x08.", {}, {}, {}, {}, {}},
      {"   ", "", {}, {}, {}, {}, {}},
      // an escape code with a "Q" 49 bytes on that is no print header stays
      {"\x1b" + std::string(47, 'x') + "Q", "\x1b" + std::string(47, 'x') + "Q", {}, {}, {}, {}, {}},
      // backslash and parentheses are escaped later, when written
      {"(a\\b)", "(a\\b)", {}, {}, {}, {}, {}},
  };
  for (const Case& each : cases) {
    PdfLineState state;
    EXPECT_EQ(KODUJ(each.line, state), each.text) << each.line;
    EXPECT_EQ(positions(state.O_GORA), each.o_gora) << each.line;
    EXPECT_EQ(positions(state.S_GORA), each.s_gora) << each.line;
    EXPECT_EQ(positions(state.O_DOL), each.o_dol) << each.line;
    EXPECT_EQ(positions(state.K_GORA), each.k_gora) << each.line;
    EXPECT_EQ(positions(state.K_DOL), each.k_dol) << each.line;
  }
}

TEST(Koduj, LeadingCodesChooseTheLinesFont) {
  struct Case {
    std::string line, text;
    int size;      // the size the line is drawn in
    int next;      // FONT_NAS: where the next line starts
  } cases[] = {
      {"abc", "abc", 8, 8},
      {"\x1b!\x05" "abc", "abc", 8, 8},
      {"\x1b" "3 abc", "abc", 16, 16},
      {"\x1b" "3\x1c" "abc", "abc", 16, 16},
      {"\x1b!!abc", "abc", 16, 16},
      {"\x1b!\x11" "abc", "abc", 16, 16},
      {"\x1b!\x01" "abc", "abc", 16, 16},
      {kLargeHeader + "abc", "abc", 16, 16},
      {kSmallHeader + "abc", "abc", 8, 8},
      // the prepared copies' codes: large spacing, then condensed
      {"\x1b" "3 \x1b!\x05" "abc", "abc", 8, 8},
      // codes inside the line change only the next line's font
      {"\x1b!!ab\x1b!\x05" "cd", "abcd", 16, 8},
      {"\x1b!!ab" + kSmallHeader + "cd", "abcd", 16, 8},
      {"ab" + kLargeHeader + "cd", "abcd", 8, 16},
  };
  for (const Case& each : cases) {
    PdfLineState state;
    EXPECT_EQ(KODUJ(each.line, state), each.text) << each.line;
    EXPECT_EQ(state.FONT_SIZ, each.size) << each.line;
    EXPECT_EQ(state.FFONT, each.size == 16 ? "/F1" : "/F2") << each.line;
    EXPECT_EQ(state.FONT_POP, each.size) << each.line;
    EXPECT_EQ(state.FONT_NAS, each.next) << each.line;
  }
}

TEST(Koduj, TheFontCarriesOnToTheNextLines) {
  PdfLineState state;
  std::vector<int> sizes;
  for (const std::string line : {"a", "\x1b" "3 b", "c", "", "\x1b!\x05" "d", "e"}) {
    KODUJ(line, state);
    sizes.push_back(state.FONT_SIZ);
  }
  EXPECT_EQ(sizes, (std::vector<int>{8, 16, 16, 16, 8, 8}));
}

TEST(Koduj, OverlaysStartClearOnEveryLine) {
  PdfLineState state;
  KODUJ("\xa2\xa5\xbd", state);
  EXPECT_TRUE(state.S_GORA.used && state.O_DOL.used && state.K_GORA.used);
  KODUJ("x", state);
  for (const Overlay* each : {&state.O_GORA, &state.S_GORA, &state.O_DOL, &state.K_GORA, &state.K_DOL})
    EXPECT_EQ(positions(*each), Positions{});
}

TEST(Koduj, AnAccentBeyondTheWidestLineIsNotDrawn) {
  PdfLineState state;
  EXPECT_EQ(KODUJ(std::string(400, 'x') + "\xa2", state), std::string(400, 'x') + "o");
  EXPECT_EQ(positions(state.S_GORA), Positions{});
}

}  // namespace
}  // namespace intra
