#pragma once
// PRNTYPEFILE: the raw printer. Sends a whole file to the raw output
// device byte for byte, escape codes included: first CR LF, then every
// line with `margin` blanks in front of it. A line ends at a CR and the
// byte after it (its LF); the file is read in blocks of 20480 bytes, and a
// line a block cuts off is read again whole with the next block, so every
// line goes out once. Two kinds of line never end that way:
// - a line longer than a block goes out in block-sized pieces, the margin
//   before the first piece only (a CR at a piece's end waits for its LF);
// - the bytes after the file's last line end go out as they are, after
//   the margin, without a line end added (a Ctrl-Z ending the file stays
//   last, where a spooler job drops it).
//
// This system prints whole files only, so there are no first and last
// line arguments. A file that cannot be opened is the run-time error
// "Open Error: <name>" (BASE/2011), retried while the user asks; given up,
// nothing is printed and the result is false; it is false too when a
// read fails part way.
#include <cstddef>
#include <string_view>

#include "print/raw_output_device.h"

namespace intra {

inline constexpr std::size_t kRawPrintBlock = 20480;

bool PRNTYPEFILE(std::string_view file, int margin, RawOutputDevice& device = raw_output_device());

}  // namespace intra
