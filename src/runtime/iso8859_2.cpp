/*
 * Converts text between code page 852 and ISO-8859-2 by looking each byte up in a 256-entry table,
 * so a text always keeps its length. Each direction's table is built on first use from the
 * system's iconv, one upper-half byte at a time, and kept in a function-local static for the rest
 * of the run. The string functions return converted copies, and the pointer overload rewrites a
 * buffer in place.
 */
#include "runtime/iso8859_2.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace intra {
namespace {

// Written for any upper-half byte that iconv cannot turn into exactly one byte.
constexpr char kMissingCharacter = '?';
using ByteTable = std::array<char, 256>;

// The table from one code page to the other: ASCII and the control bytes
// as they are, the upper half looked up one byte at a time.
ByteTable table_from_iconv(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as (iconv_t)-1 with errno set; the message then names both code
  // pages and adds strerror's text.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("Brak konwersji ") + from + " -> " + to + " w systemie (iconv: " +
                             std::strerror(errno) + ")");
  }
  ByteTable table{};
  for (unsigned b = 0; b < 0x80; ++b) table[b] = static_cast<char>(b);
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    char in = static_cast<char>(static_cast<unsigned char>(b));
    char out[4] = {};
    char* in_ptr = &in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    // Resetting the conversion state before each byte keeps one byte's result from affecting the
    // next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every byte
    const std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    // A byte counts as converted only if iconv succeeded, consumed the one input byte and wrote
    // exactly one output byte; a multibyte or failed result becomes kMissingCharacter.
    const bool one_byte = done != static_cast<std::size_t>(-1) && in_left == 0 && sizeof out - out_left == 1;
    table[b] = one_byte ? out[0] : kMissingCharacter;
  }
  iconv_close(cd);
  return table;
}

const ByteTable& to_iso() {
  // Built on the first call; if table_from_iconv throws, the static stays unbuilt and the next
  // call tries again.
  static const ByteTable table = table_from_iconv("ISO-8859-2", "CP852");
  return table;
}

const ByteTable& to_cp852() {
  static const ByteTable table = table_from_iconv("CP852", "ISO-8859-2");
  return table;
}

std::string converted(std::string_view text, const ByteTable& table) {
  std::string out(text);
  // The unsigned char cast keeps bytes 0x80 to 0xFF from indexing the table with a negative
  // number.
  for (char& c : out) c = table[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace

std::string cp852_to_iso8859_2(std::string_view text) { return converted(text, to_iso()); }

std::string iso8859_2_to_cp852(std::string_view text) { return converted(text, to_cp852()); }

void iso8859_2_to_cp852(char* bytes, std::size_t size) {
  const ByteTable& table = to_cp852();
  for (std::size_t i = 0; i < size; ++i) bytes[i] = table[static_cast<unsigned char>(bytes[i])];
}

}  // namespace intra
