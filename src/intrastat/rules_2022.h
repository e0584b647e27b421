#pragma once
// The Intrastat rules in force since January 2022, as pure functions over
// the texts the tables hold (no tables, no public variables):
//
//   Rules rules = rules_for_period(M_RR);          // 21: Classic, 22..99: From2022
//   partner_country("el")                          // "GR": the file carries ISO codes
//   partner_vat_id(true, "123-456-789", "gr")      // "EL123456789"
//   origin_country("CN SHENZHEN", "DE", false)     // "CN"
//   origin_country("BOSCH", "DE", true)            // "DE" (arrivals: partner country)
//   origin_country("BOSCH", "DE", false)           // "QU" (dispatches: not known)
//
// Since 2022 a dispatch position carries the partner's VAT id and every
// position its true country of origin; a period before 2022 (a correction
// of an old declaration) keeps the classic layout and the classic way of
// collecting, byte for byte.
#include <span>
#include <string>
#include <string_view>

#include "intrastat/declaration.h"

namespace intra::rules {

using Rules = DeclarationRules;

// M_RR, the period's two-digit year: 22 to 99 take the 2022 rules, every
// earlier year the classic ones.
Rules rules_for_period(long two_digit_year);

// The VAT id of a partner that is not known or not registered for VAT.
inline constexpr std::string_view kUnknownPartnerId = "QV999999999999";
// The country of origin of a dispatched good whose origin is not known.
inline constexpr std::string_view kUnknownOrigin = "QU";
// Width of ID_KONTR, the partner's VAT id in the item and declaration tables.
inline constexpr int kPartnerIdWidth = 20;

// The partner country from the contractor's NIP_KRAJ: blanks removed,
// upper-cased, the VAT prefix "EL" of Greece turned into its ISO code "GR".
std::string partner_country(std::string_view nip_kraj);

// The partner's VAT id from the contractor register (`found` false when the
// line's contractor is not there): REGON cleaned to ASCII letters and digits
// and upper-cased, under the prefix NIP_KRAJ upper-cased ("GR" -> "EL").
// A number already beginning with the prefix (for Greece "GR" or "EL") has
// that beginning replaced by it, otherwise the prefix goes in front.
// kUnknownPartnerId when not found, or the prefix or the number is empty.
std::string partner_vat_id(bool found, std::string_view regon, std::string_view nip_kraj);

// The country of origin: PRODUCENT's first two characters upper-cased when
// they are an ISO 3166 country code standing alone (the whole text, or
// followed by a character other than an ASCII letter or digit: "CN",
// "CN SHENZHEN", "DE-BERLIN"; not "BOSCH", whose "BO" is Bolivia);
// otherwise the partner country for arrivals and kUnknownOrigin for
// dispatches.
std::string origin_country(std::string_view producent, std::string_view partner, bool dispatches);

// Whether the text is an assigned ISO 3166-1 alpha-2 code (upper case).
bool is_country_code(std::string_view code);

// The EU member states as Intrastat partners: the 27 ISO codes (Greece as
// "GR") and "XI", Northern Ireland, which trades goods under the EU rules.
std::span<const std::string_view> member_states();
bool is_member_state(std::string_view code);

// A dispatch position under the 2022 rules must name its partner: a blank
// id can only come from a merged table of an older structure (the
// collection always writes an id or kUnknownPartnerId). The checklist and
// the merge report such a position; it is never quietly declared.
bool partner_id_missing(Rules rules, bool dispatches, std::string_view id_kontr);

}  // namespace intra::rules
