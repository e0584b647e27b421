#pragma once
// MARGINES: asks for the left margin of a raw printout in the dialog
// rectangle ("Lewy margines:", two digits, 0 to start with) and puts the
// rectangle and the colour back afterwards. Returns that many blanks for
// a margin above 0 not left with Esc, else "".
#include <string>

namespace intra {

std::string MARGINES();

}  // namespace intra
