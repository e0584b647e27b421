#pragma once
// POLSKIE: a Polish letter written in a print file as an overstrike (base
// letter, backspace, accent mark) turned into its code page 852 byte. The
// mark matters only for z and Z: "." gives the dotted letter, any other
// mark the acute one. Any other base letter gives the letter followed by
// the mark (the backspace is dropped).
#include <string>

namespace intra {

std::string POLSKIE(char letter, char mark);

}  // namespace intra
