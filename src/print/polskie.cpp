/*
 * Maps an overstruck base letter to a single code page 852 byte through a fixed switch. The mark
 * is looked at only for z and Z, and a letter outside the switch comes back as the two bytes
 * letter and mark.
 */
#include "print/polskie.h"

namespace intra {

namespace {

// Code page 852 bytes of the Polish letters.
constexpr char cp852(unsigned char byte) { return static_cast<char>(byte); }

}  // namespace

std::string POLSKIE(char letter, char mark) {
  switch (letter) {
    case 'a': return {cp852(0xA5)};
    case 'A': return {cp852(0xA4)};
    case 'c': return {cp852(0x86)};
    case 'C': return {cp852(0x8F)};
    case 'e': return {cp852(0xA9)};
    case 'E': return {cp852(0xA8)};
    case 'l': return {cp852(0x88)};
    case 'L': return {cp852(0x9D)};
    case 'n': return {cp852(0xE4)};
    case 'N': return {cp852(0xE3)};
    case 'o': return {cp852(0xA2)};
    case 'O': return {cp852(0xE0)};
    case 's': return {cp852(0x98)};
    case 'S': return {cp852(0x97)};
    case 'z': return {mark == '.' ? cp852(0xBE) : cp852(0xAB)};
    case 'Z': return {mark == '.' ? cp852(0xBD) : cp852(0x8D)};
    // So POLSKIE('x', '~') returns "x~".
    default: return {letter, mark};
  }
}

}  // namespace intra
