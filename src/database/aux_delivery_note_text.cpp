/*
 * Converts imported text into the stored form and works out the date an imported delivery note
 * gets. LAT_MAZ maps every byte through a 256-entry table that is built once, on first use.
 * import_text upper-cases ASCII first and then applies that map. delivery_note_date parses the
 * month directory name and uses K_MIES_FK to place a document on its month's last day.
 */
#include "database/aux_delivery_note_text.h"

#include <array>
#include <cstdint>

#include "runtime/ascii_case.h"

namespace intra {
namespace {

struct LetterMap {
  std::array<std::uint8_t, 256> to{};
  LetterMap() {
    // Every byte first maps to itself, so only the bytes listed below change.
    for (int b = 0; b < 256; ++b) to[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    // Ą Ć Ę Ł Ń Ó Ś Ż Ź: code page 852 capital, small, and the Mazovia capital.
    const std::uint8_t letters[9][3] = {{0xA4, 0xA5, 0x8F}, {0x8F, 0x86, 0x95}, {0xA8, 0xA9, 0x90},
                                        {0x9D, 0x88, 0x9C}, {0xE3, 0xE4, 0xA5}, {0xE0, 0xA2, 0xA3},
                                        {0x97, 0x98, 0x98}, {0xBD, 0xBE, 0xA1}, {0x8D, 0xAB, 0xA0}};
    for (const auto& l : letters) {
      // The first and second byte of each row both map to that row's third byte.
      to[l[0]] = l[2];
      to[l[1]] = l[2];
    }
  }
};

// Only exactly two ASCII digits pass: "07" gives 7, while "7" or " 7" fail and leave out
// untouched.
bool two_digits(std::string_view text, int& out) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
  out = (text[0] - '0') * 10 + (text[1] - '0');
  return true;
}

}  // namespace

std::string LAT_MAZ(std::string_view text) {
  static const LetterMap map;
  std::string out(text);
  // The cast through uint8_t makes bytes above 0x7F index 128..255 rather than a negative
  // position.
  for (char& c : out) c = static_cast<char>(map.to[static_cast<std::uint8_t>(c)]);
  return out;
}

std::string import_text(std::string_view text) { return LAT_MAZ(upper_ascii(text)); }

// The argument order is swapped: month comes first here, year first for days_in_month.
int K_MIES_FK(int month, int year) { return Date::days_in_month(year, month); }

Date delivery_note_date(Date today, std::string_view hh) {
  int yy = 0, month = 0;
  // The third character of hh is never checked, so any separator passes; any other malformed name
  // keeps today.
  if (hh.size() != 5 || !two_digits(hh.substr(0, 2), yy) || !two_digits(hh.substr(3, 2), month)) return today;
  const int year = (hh[0] == '9' ? 1900 : 2000) + yy;
  if (today.year() == year && today.month() == month) return today;
  const Date first = Date::from_ymd(year, month, 1);
  if (first.empty()) return today;
  // For hh "24\03", today 2024-05-02 gives 2024-03-31 and today 2024-01-10 gives 2024-03-01.
  return today >= first ? Date::from_ymd(year, month, K_MIES_FK(month, year)) : first;
}

}  // namespace intra
