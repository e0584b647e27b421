/*
 * Prepares and moves the run's working values. declare_working_values gives each value its start:
 * the period from today's date, address data from the company record in area 1, and fixed
 * defaults. take_stored_header then overwrites them from the header record of the currently
 * selected area. store_header writes them back into that record. The two tables link each working
 * value to the header field of the same name, reached by adding "M_" in front. The calls must come
 * in that order, with the header table's area selected for the last two.
 */
#include "intrastat/header_values.h"

#include <string>
#include <string_view>

#include "runtime/clock.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kCompanyArea = 1;

// resize either cuts or pads with blanks. For example, "ab" at width 4 gives "ab  ", and "abcdef"
// at width 4 gives "abcd".
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A field of the company record, blanks of `width` while the company table
// is not open (nothing to propose then).
std::string company_field(std::string_view field, std::size_t width) {
  WorkArea& company = area(kCompanyArea);
  // Blanks also come back when the company table lacks the field. Otherwise the stored text is
  // returned as it is, without cutting to `width`.
  if (!company.used() || company.field_pos(field) == 0) return std::string(width, ' ');
  return company.get(field).text();
}

// Working value and header field of the same name behind "M_".
struct StoredText {
  const char* field;
  // When false, the stored value replaces the working value only if its first character is not a
  // blank.
  bool always;  // replaced even by a blank stored value
};

// NRWLASNY, RD and KIER always take the stored value, even when it is blank. The other texts keep
// their start value when the stored one is blank. M_MM, M_RR, M_NR_ZG and M_NR_WER are not listed,
// so they always start from today's period and 1.
constexpr StoredText kStoredTexts[] = {
    {"KOD_UC", false},  {"NODB", false},    {"UODB", false},    {"KODB", false},      {"MODB", false},
    {"TEL", false},     {"NIP", false},     {"REGON", false},   {"EMAIL", false},     {"NRWLASNY", true},
    {"WYP_NAZ", false}, {"WYP_TEL", false}, {"WYP_FAX", false}, {"WYP_EMAIL", false}, {"TYP", false},
    {"RODZAJ", false},  {"RD", true},       {"KIER", true},
};

// The header fields written back, in the order of the record.
constexpr const char* kStoredFields[] = {"EMAIL", "NRWLASNY", "TYP",   "RODZAJ", "KOD_UC",  "NODB",
                                         "UODB",  "KODB",     "MODB",  "TEL",    "NIP",     "REGON",
                                         "RD",    "KIER",     "WYP_NAZ", "WYP_TEL", "WYP_FAX", "WYP_EMAIL"};

std::string working_name(std::string_view field) { return "M_" + std::string(field); }

}  // namespace

void declare_working_values(PublicVariables::PrivateScope& scope) {
  const Date today = run_clock().local_time().date;
  const std::string today_text = today.dtoc();  // dd.mm.yyyy
  scope.declare("M_MM", Value(today.month()));
  // dtoc gives ten characters, dd.mm.yyyy. Characters 8 and 9 are the last two digits of the year,
  // which become the two-digit M_RR.
  scope.declare("M_RR", Value(std::stoi(today_text.substr(8, 2))));
  scope.declare("M_NR_ZG", Value(1));
  scope.declare("M_NR_WER", Value(1));
  scope.declare("M_KOD_UC", Value("350000"));
  scope.declare("M_NODB", Value(company_field("NODB", 30)));
  scope.declare("M_UODB", Value(company_field("UODB", 30)));
  scope.declare("M_KODB", Value(company_field("KODB", 6)));
  scope.declare("M_MODB", Value(company_field("MODB", 25)));
  scope.declare("M_TEL", Value(company_field("TEL", 25)));
  // M_NIP is proposed from the company's REGON field, not from a NIP field. The text passes
  // through USUN_ZN with "-" and is then padded to 13.
  scope.declare("M_NIP", Value(padded(USUN_ZN(company_field("REGON", 13), "-"), 13)));
  scope.declare("M_REGON", Value::blanks(13));
  scope.declare("M_EMAIL", Value(padded(kDefaultEmail, 22)));
  scope.declare("M_NRWLASNY", Value("1234567890123"));
  // The filler's name comes from M_NAZWISKO only when that value is text. Otherwise it is 30
  // blanks.
  scope.declare("M_WYP_NAZ", publics().get("M_NAZWISKO").is_text() ? publics().get("M_NAZWISKO") : Value::blanks(30));
  scope.declare("M_WYP_TEL", Value::blanks(25));
  scope.declare("M_WYP_FAX", Value::blanks(25));
  scope.declare("M_WYP_EMAIL", Value::blanks(25));
  scope.declare("M_TYP", Value("P"));
  scope.declare("M_RODZAJ", Value("D"));
  scope.declare("M_RD", Value::blanks(13));
  scope.declare("M_KIER", Value::blanks(3));
  // L_II starts at 0 and is set later by the grouping to the number of counted positions.
  scope.declare("L_II", Value(0));
}

void take_stored_header() {
  for (const StoredText& stored : kStoredTexts) {
    const std::string value = FIELDGET(stored.field).text();
    // An empty stored text counts as blank, so it replaces the working value only for the entries
    // marked always.
    if (stored.always || (!value.empty() && value[0] != ' ')) publics().set(working_name(stored.field), value);
  }
}

void store_header() {
  // Walks the record's own fields and writes only those named in kStoredFields. MM, RR, NR_ZG,
  // NR_WER and X therefore keep their stored content. Each value is cut or padded to its own
  // field's width.
  for (const FieldSpec& field : AFIELDS()) {
    for (const char* stored : kStoredFields) {
      if (field.name != stored) continue;
      FIELDPUT(field.name, Value(padded(publics().text(working_name(field.name)), field.width)));
    }
  }
}

}  // namespace intra
