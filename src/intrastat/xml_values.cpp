#include "intrastat/xml_values.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "storage/number_text.h"

namespace intra::ist {
namespace {

constexpr char kMissingCharacter = '?';

// Byte for byte, built once from the system's converter: ASCII and the
// control bytes are the same in both code pages, the upper half is looked
// up one byte at a time.
std::array<char, 256> iso_table_from_iconv() {
  iconv_t cd = iconv_open("ISO-8859-2", "CP852");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("Brak konwersji CP852 -> ISO-8859-2 w systemie (iconv: ") +
                             std::strerror(errno) + ")");
  }
  std::array<char, 256> table{};
  for (unsigned b = 0; b < 0x80; ++b) table[b] = static_cast<char>(b);
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    char in = static_cast<char>(static_cast<unsigned char>(b));
    char out[4] = {};
    char* in_ptr = &in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every byte
    const std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    const bool one_byte = done != static_cast<std::size_t>(-1) && in_left == 0 && sizeof out - out_left == 1;
    table[b] = one_byte ? out[0] : kMissingCharacter;
  }
  iconv_close(cd);
  return table;
}

const std::array<char, 256>& iso_table() {
  static const std::array<char, 256> table = iso_table_from_iconv();
  return table;
}

}  // namespace

std::string trim_right(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string trim_left(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin));
}

std::string trim_all(std::string_view text) { return trim_left(trim_right(text)); }

std::string in_positions(double number, int positions) {
  std::string out(static_cast<std::size_t>(positions), ' ');
  if (!write_number_text(std::round(number), positions, 0, out.data())) out.assign(out.size(), '*');
  return out;
}

std::string whole_number(double number) {
  // Twenty positions hold every whole number a numeric field can store.
  return trim_left(in_positions(number, 20));
}

std::string cp852_to_iso8859_2(std::string_view text) {
  const auto& table = iso_table();
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += table[static_cast<unsigned char>(c)];
  return out;
}

std::string attribute_value(std::string_view cp852_text) {
  std::string out;
  out.reserve(cp852_text.size());
  for (char c : cp852_to_iso8859_2(cp852_text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace intra::ist
