#pragma once
// Numbers as right-aligned decimal text, byte for byte as a numeric table
// field stores them: format_number_into, whose fast way for whole numbers
// serves the key builds (a number in every key of a million-record table,
// most of them whole: record numbers, quantities).
namespace intra {

// `value` right-aligned in `width` bytes at `out` with `decimals` digits after
// the point; false and `out` untouched when it does not fit.
bool write_number_text(double value, int width, int decimals, char* out);

}  // namespace intra
