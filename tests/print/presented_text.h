#pragma once
// The whole screen a virtual terminal was last shown, row by row, for
// finding a message (an alert box that has closed again leaves its screen
// there).
#include <string>

#include "screen/virtual_terminal.h"

namespace intra::testing {

inline std::string presented_text(const VirtualTerminal& terminal) {
  std::string text;
  for (int r = 0; r < 25; ++r) text += terminal.presented().row_text(r) + "\n";
  return text;
}

}  // namespace intra::testing
