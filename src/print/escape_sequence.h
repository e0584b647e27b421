#pragma once
// ESCREAD: one printer escape sequence of a print file read from the block
// being drawn, starting at its ESC byte.
//
// The command is the byte after the ESC when the second byte after the ESC
// is a digit, otherwise the two bytes after the ESC. A command beginning
// with "I" is an image line: it runs to the next CR of the block (or to
// the block's end) and its text after the ESC is split at ";" (field 1 is
// the command, field 2 the bitmap file, fields 3 to 6 x, y, width and
// height); it ends after that CR and after an LF right behind it. Any other
// command is followed by digits (the value, 0 when there are none) and one
// terminator byte, after which the sequence ends.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace intra {

struct EscapeSequence {
  std::string command;  // one or two bytes
  long value = 0;
  char terminator = '\0';
  // False when the block ended before the command or the terminator: such
  // a sequence is never carried out.
  bool complete = false;
  bool image = false;
  std::vector<std::string> fields;  // of an image line
  std::size_t end = 0;              // index of the first byte after it
};

// Values beyond this are taken as this: no print-file code needs more, and
// a long run of digits must not overflow.
inline constexpr long kLargestEscapeValue = 99999;

EscapeSequence ESCREAD(std::string_view block, std::size_t esc);

}  // namespace intra
