/*
 * Parses one printer escape sequence starting at its ESC byte. The sequence is either an image
 * line, which is split into ";"-separated fields, or a command with a decimal value and a
 * terminator. For example, ESC "(s3B" has a non-digit at esc+2, so the command is "(s", the value
 * 3, the terminator 'B', and end is esc+5. ESC "E1X" has a digit at esc+2, so the command is the
 * single byte "E" with value 1.
 */
#include "print/escape_sequence.h"

#include <algorithm>

namespace intra {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string> split_fields(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t semicolon = text.find(';', from);
    if (semicolon == std::string_view::npos) {
      fields.emplace_back(text.substr(from));
      return fields;
    }
    fields.emplace_back(text.substr(from, semicolon - from));
    from = semicolon + 1;
  }
}

void read_image_line(std::string_view block, std::size_t esc, EscapeSequence& seq) {
  seq.image = true;
  seq.complete = true;
  std::size_t cr = block.find(kCr, esc + 1);
  if (cr == std::string_view::npos) cr = block.size();
  // The fields cover the text from the byte after ESC up to the CR, so field 1 starts with the
  // command letters.
  seq.fields = split_fields(block.substr(esc + 1, cr - (esc + 1)));
  // Without a CR, cr is the block size and end stops there; with one, end moves past it, and past
  // an LF right behind it.
  seq.end = std::min(cr + 1, block.size());
  if (cr < block.size() && seq.end < block.size() && block[seq.end] == kLf) ++seq.end;
}

}  // namespace

EscapeSequence ESCREAD(std::string_view block, std::size_t esc) {
  EscapeSequence seq;
  seq.end = std::min(esc + 1, block.size());
  if (esc >= block.size()) return seq;
  // The test needs a byte at esc+2; when the block ends before it, two command bytes are wanted
  // and the command may come out short.
  const bool one_byte = esc + 2 < block.size() && is_digit(block[esc + 2]);
  const std::size_t wanted = one_byte ? 1 : 2;
  seq.command = std::string(block.substr(esc + 1, wanted));
  if (!seq.command.empty() && seq.command[0] == 'I') {
    read_image_line(block, esc, seq);
    return seq;
  }
  std::size_t at = esc + 1 + seq.command.size();
  seq.end = at;
  // The block ended inside the command: end is the block's size and complete stays false.
  if (seq.command.size() < wanted) return seq;
  for (; at < block.size() && is_digit(block[at]); ++at)
    seq.value = std::min(kLargestEscapeValue, seq.value * 10 + (block[at] - '0'));
  // The digits ran to the block's end with no terminator, so the sequence stays incomplete.
  if (at >= block.size()) {
    seq.end = at;
    return seq;
  }
  seq.terminator = block[at];
  seq.end = at + 1;
  seq.complete = true;
  return seq;
}

}  // namespace intra
