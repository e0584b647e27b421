/*
 * Turns the texts the tables hold into what the 2022 declaration needs: the partner's country and
 * VAT id from NIP_KRAJ and REGON, the country of origin from PRODUCENT, and the checks on codes
 * and partner ids. Country codes are looked up in two fixed tables, binary search for kCountries
 * and a linear scan for kMemberStates. Only ASCII letters are upper-cased, and no function keeps
 * state.
 */
#include "intrastat/rules_2022.h"

#include <algorithm>
#include <array>

namespace intra::rules {
namespace {

// Only a to z change; every other byte, including non-ASCII, passes unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string upper_without_blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += upper(c);
  return out;
}

// An empty prefix never matches.
bool begins_with(std::string_view text, std::string_view prefix) {
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

// ISO 3166-1 alpha-2, the assigned codes, sorted (binary search).
constexpr std::array<std::string_view, 249> kCountries = {
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ", "BA", "BB",
    "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS", "BT", "BV", "BW", "BY",
    "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO", "CR", "CU", "CV", "CW", "CX",
    "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE", "EG", "EH", "ER", "ES", "ET", "FI", "FJ", "FK",
    "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF", "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS",
    "GT", "GU", "GW", "GY", "HK", "HM", "HN", "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR",
    "IS", "IT", "JE", "JM", "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA",
    "LB", "LC", "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK",
    "ML", "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC", "NE",
    "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG", "PH", "PK", "PL", "PM",
    "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW", "SA", "SB", "SC", "SD", "SE", "SG",
    "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS", "ST", "SV", "SX", "SY", "SZ", "TC", "TD", "TF",
    "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO", "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY",
    "UZ", "VA", "VC", "VE", "VG", "VI", "VN", "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW",
};

// Searched case-sensitively, so "gr" and "EL" are not members. "XI" is listed here but not in
// kCountries, so is_country_code("XI") is false.
constexpr std::array<std::string_view, 28> kMemberStates = {
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR", "HR", "HU",
    "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "XI",
};

}  // namespace

// For example, 21 and 0 give Classic, while 22 and 99 give From2022. A value outside 0 to 99, such
// as 100 or -1, also gives Classic.
Rules rules_for_period(long two_digit_year) {
  return two_digit_year >= 22 && two_digit_year <= 99 ? Rules::From2022 : Rules::Classic;
}

// For example, " el " becomes "EL" and then "GR", and "de" becomes "DE". The result is not checked
// against kCountries.
std::string partner_country(std::string_view nip_kraj) {
  std::string country = upper_without_blanks(nip_kraj);
  return country == "EL" ? "GR" : country;
}

// Trace: NIP_KRAJ "gr" and REGON "GR 123-45" give the prefix "EL" and the number "GR12345".
// Because the number begins with "GR", two characters are dropped, giving "EL12345".
std::string partner_vat_id(bool found, std::string_view regon, std::string_view nip_kraj) {
  if (!found) return std::string(kUnknownPartnerId);
  std::string prefix = upper_without_blanks(nip_kraj);
  if (prefix == "GR") prefix = "EL";
  std::string number;
  for (char c : regon)
    if (ascii_alnum(c)) number += upper(c);
  if (prefix.empty() || number.empty()) return std::string(kUnknownPartnerId);

  // Users type the number with and without its country prefix.
  std::size_t typed_prefix = 0;
  // Only one typed prefix is removed, so "DEDE1" under "de" gives "DE" + "DE1" = "DEDE1".
  if (begins_with(number, prefix)) typed_prefix = prefix.size();
  else if (prefix == "EL" && begins_with(number, "GR")) typed_prefix = 2;
  const std::string id = prefix + number.substr(typed_prefix);
  // Cut to kPartnerIdWidth, so a 25-character id keeps its first 20.
  return id.size() > static_cast<std::size_t>(kPartnerIdWidth) ? id.substr(0, kPartnerIdWidth) : id;
}

std::string origin_country(std::string_view producent, std::string_view partner, bool dispatches) {
  std::string code;
  // An empty or one-character PRODUCENT gives a code shorter than two, which is_country_code
  // rejects.
  for (char c : producent.substr(0, 2)) code += upper(c);
  // A code stands alone or before a blank, dash...: a maker's name such as
  // "BOSCH" or "DEUTZ" begins with the letters of a country it is not.
  const bool stands_alone = producent.size() <= 2 || !ascii_alnum(producent[2]);
  // "de-berlin" gives "DE". "BOSCH" has 'S' after "BO", so it falls through: "QU" when dispatches
  // is true, else the partner country.
  if (stands_alone && is_country_code(code)) return code;
  return dispatches ? std::string(kUnknownOrigin) : partner_country(partner);
}

// A lower-case code is never found, and the binary search relies on kCountries staying sorted.
bool is_country_code(std::string_view code) {
  return code.size() == 2 && std::binary_search(kCountries.begin(), kCountries.end(), code);
}

std::span<const std::string_view> member_states() { return kMemberStates; }

bool is_member_state(std::string_view code) {
  return std::find(kMemberStates.begin(), kMemberStates.end(), code) != kMemberStates.end();
}

// Blank means empty or only spaces. Under Classic rules, or for arrivals, the answer is always
// false.
bool partner_id_missing(Rules rules, bool dispatches, std::string_view id_kontr) {
  return rules == Rules::From2022 && dispatches && id_kontr.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace intra::rules
