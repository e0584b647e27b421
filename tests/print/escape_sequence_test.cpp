#include "print/escape_sequence.h"

#include <gtest/gtest.h>

#include <string>

#include "print/polskie.h"
#include "runtime/cp852.h"

namespace intra {
namespace {

// Worked ends: "\x1b(s20H" is six bytes, so end 6 points at x; "&d@" has no digits, so the value
// is 0; fifteen digits clamp to kLargestEscapeValue and end at 1 + 2 + 15 + 1 = 19.
TEST(EscRead, CommandValueTerminatorAndEnd) {
  const struct {
    std::string block;
    std::string command;
    long value;
    char terminator;
    bool complete;
    std::size_t end;
  } cases[] = {
      {"\x1b(s20Hxy", "(s", 20, 'H', true, 6},
      {"\x1b(10Ux", "(", 10, 'U', true, 5},
      {"\x1b&d@x", "&d", 0, '@', true, 4},
      {"\x1b&l1O", "&l", 1, 'O', true, 5},
      {"\x1b(s123456789012345B", "(s", kLargestEscapeValue, 'B', true, 19},
      {"\x1b(s20", "(s", 20, '\0', false, 5},  // the block ends first
      {"\x1b(", "(", 0, '\0', false, 2},
      {"\x1b", "", 0, '\0', false, 1},
  };
  for (const auto& c : cases) {
    const EscapeSequence seq = ESCREAD(c.block, 0);
    EXPECT_EQ(seq.command, c.command) << c.block;
    EXPECT_EQ(seq.value, c.value) << c.block;
    EXPECT_EQ(seq.terminator, c.terminator) << c.block;
    EXPECT_EQ(seq.complete, c.complete) << c.block;
    EXPECT_EQ(seq.end, c.end) << c.block;
    EXPECT_FALSE(seq.image) << c.block;
  }
}

TEST(EscRead, ImageLineRunsToItsLineEnd) {
  const std::string block = "ab\x1bI;logo.bmp;1;2;3;4\r\nnext";
  const EscapeSequence seq = ESCREAD(block, 2);
  EXPECT_TRUE(seq.image);
  EXPECT_EQ(seq.fields, (std::vector<std::string>{"I", "logo.bmp", "1", "2", "3", "4"}));
  // The end skips both CR and LF, leaving "next".
  EXPECT_EQ(block.substr(seq.end), "next");

  const EscapeSequence cut = ESCREAD("\x1bI;a.bmp;1", 0);  // no line end in the block
  EXPECT_EQ(cut.fields, (std::vector<std::string>{"I", "a.bmp", "1"}));
  // With no line end, the fields and the end stop at the block's length, 10.
  EXPECT_EQ(cut.end, 10u);
  // A CR alone also ends the line: "\x1bI;a\r" is 5 bytes, so the end is just past the CR.
  EXPECT_EQ(ESCREAD("\x1bI;a\rx", 0).end, 5u);  // CR without LF
}

TEST(Polskie, EveryOverstrikeLetter) {
  const struct {
    char letter;
    char mark;
    const char* utf8;
  } cases[] = {
      {'a', ',', "ą"}, {'A', ',', "Ą"}, {'c', '\'', "ć"}, {'C', '\'', "Ć"}, {'e', ',', "ę"}, {'E', ',', "Ę"},
      {'l', '/', "ł"}, {'L', '/', "Ł"}, {'n', '\'', "ń"}, {'N', '\'', "Ń"}, {'o', '\'', "ó"}, {'O', '\'', "Ó"},
      {'s', '\'', "ś"}, {'S', '\'', "Ś"}, {'z', '.', "ż"}, {'Z', '.', "Ż"}, {'z', '\'', "ź"}, {'Z', '-', "Ź"},
      {'a', '.', "ą"},  // the mark matters only for z
      {'x', '\'', "x'"}, {'1', ',', "1,"},
  };
  // Only z and Z depend on the mark, and Z with '-' gives Ź; a letter with no Polish form comes
  // back as the letter followed by the mark.
  for (const auto& c : cases) EXPECT_EQ(cp852_to_utf8(POLSKIE(c.letter, c.mark)), c.utf8) << c.letter << c.mark;
}

}  // namespace
}  // namespace intra
