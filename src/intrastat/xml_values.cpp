/*
 * Shapes table values into attribute text for the IST file: blanks trimmed from either end, whole
 * numbers right-aligned in a fixed width, and text converted from code page 852 and then escaped.
 * The trims remove blanks only, so a tab survives them.
 */
#include "intrastat/xml_values.h"

#include <cmath>

#include "runtime/iso8859_2.h"
#include "storage/number_text.h"

namespace intra::ist {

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
  // The figure is rounded first; when write_number_text fails, every position becomes an asterisk,
  // so the width never changes (12345 in 4 positions gives "****").
  if (!write_number_text(std::round(number), positions, 0, out.data())) out.assign(out.size(), '*');
  return out;
}

std::string whole_number(double number) {
  // Twenty positions hold every whole number a numeric field can store.
  return trim_left(in_positions(number, 20));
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
      case '\t':
      case '\n':
      case '\r': out += ' '; break;
      default:
        // Bytes from 0x80 up pass through, because the unsigned cast keeps them above 0x20.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

bool has_control_bytes(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

}  // namespace intra::ist
