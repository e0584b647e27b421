/*
 * Fills a DeclarationHeader from the form's working values looked up by name in publics(), writes
 * the totals back as two of those values, and turns the records of a table of the item structure
 * into items and positions. Reads are lenient: a missing or wrongly typed value gives an empty
 * text, 0 or a default letter. ItemFields finds each field's position once per table, and its
 * item() then reads whichever record is current. items_of_table walks the records in record order
 * and restores the caller's index afterwards; positions_of_table builds on its items.
 */
#include "intrastat/declaration_publics.h"

#include <cmath>
#include <string>

#include "intrastat/group.h"
#include "intrastat/rules_2022.h"
#include "runtime/public_variables.h"
#include "storage/work_area.h"

namespace intra {
namespace {

// Any value that is not text, a number say, reads as empty text.
std::string text_of(const char* name) {
  const Value& value = publics().get(name);
  return value.is_text() ? value.text() : std::string();
}

// A working value the form keeps as a number; a text holding digits is taken too.
int whole_of(const char* name) {
  const Value& value = publics().get(name);
  // Rounded to nearest: 2.6 gives 3, and 2.5 gives 3 because lround rounds halves away from zero.
  if (value.is_number()) return static_cast<int>(std::lround(value.number()));
  if (value.is_text()) {
    try {
      // stoi takes the leading digits, so "12ab" gives 12; "ab" or a value out of int range throws
      // and reads as 0.
      return std::stoi(value.text());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

char first_of(const char* name, char otherwise) {
  const std::string text = text_of(name);
  return text.empty() ? otherwise : text[0];
}

// Only spaces are trimmed: "  AB " gives "AB", and a text of blanks only gives an empty text.
std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::int64_t whole(double number) {
  // Magnitudes at or above 1e18 are clamped to ±1e18 before llround, whose result would be
  // undefined out of range.
  return std::fabs(number) < 1e18 ? std::llround(number) : (number < 0 ? -1'000'000'000'000'000'000 : 1'000'000'000'000'000'000);
}

// Field positions of the item structure in one table, 0 where it lacks one.
struct ItemFields {
  explicit ItemFields(WorkArea& t)
      : table(t), mag(t.field_pos("MAG")), indeks(t.field_pos("INDEKS")), nazwa(t.field_pos("NAZWA")),
        kod(t.field_pos("KODTOWARU")), masa(t.field_pos("MASA")), ilosc(t.field_pos("ILOSC")),
        wartosc(t.field_pos("WARTOSC")), kraj_w(t.field_pos("KODKRAJU_W")), kraj_p(t.field_pos("KODKRAJU_P")),
        rodz(t.field_pos("KODRODZ_TR")), op(t.field_pos("OP")), waga(t.field_pos("WAGA")),
        waga_opa(t.field_pos("WAGA_OPA")), id_kontr(t.field_pos("ID_KONTR")) {}
  std::string text(int pos, std::size_t width) {
    std::string value = pos > 0 ? table.get(pos).text() : std::string();
    // Pads with blanks or cuts to the field's width: "AB" at width 8 becomes "AB" plus six blanks,
    // and a missing field (pos 0) gives 8 blanks.
    value.resize(width, ' ');
    return value;
  }
  double number(int pos) { return pos > 0 ? table.get(pos).number() : 0.0; }

  Item item() {
    Item item;
    item.mag = text(mag, 1);
    item.indeks = text(indeks, 8);
    item.name = text(nazwa, 30);
    item.commodity_code = text(kod, 8);
    item.mass = whole(number(masa));
    item.quantity = whole(number(ilosc));
    item.value = whole(number(wartosc));
    item.partner_country = text(kraj_w, 2);
    item.origin_country = text(kraj_p, 2);
    item.transaction_nature = text(rodz, 2);
    item.package_size = number(op);
    item.weight = number(waga);
    item.weight_flag = text(waga_opa, 1);
    item.partner_id = text(id_kontr, 20);  // blank from a table of the older structure
    return item;
  }

  WorkArea& table;
  int mag, indeks, nazwa, kod, masa, ilosc, wartosc, kraj_w, kraj_p, rodz, op, waga, waga_opa, id_kontr;
};

}  // namespace

DeclarationHeader header_from_publics() {
  DeclarationHeader h;
  h.type = first_of("M_TYP", 'P');
  h.kind = first_of("M_RODZAJ", ' ');
  h.month = whole_of("M_MM");
  h.year = whole_of("M_RR");
  // The rules depend on the year, so the year is read first.
  h.rules = rules::rules_for_period(h.year);
  h.number = whole_of("M_NR_ZG");
  h.revision = whole_of("M_NR_WER");
  h.kinds_filter = trim(text_of("M_RD"));
  h.direction = text_of("M_KIER");
  h.email = text_of("M_EMAIL");
  h.own_number = text_of("M_NRWLASNY");
  h.customs_office = text_of("M_KOD_UC");
  h.company_name = text_of("M_NODB");
  h.company_street = text_of("M_UODB");
  h.company_postal_code = text_of("M_KODB");
  h.company_town = text_of("M_MODB");
  h.company_phone = text_of("M_TEL");
  h.company_nip = text_of("M_NIP");
  h.company_regon = text_of("M_REGON");
  h.person_name = text_of("M_WYP_NAZ");
  h.person_phone = text_of("M_WYP_TEL");
  h.person_fax = text_of("M_WYP_FAX");
  h.person_email = text_of("M_WYP_EMAIL");
  return h;
}

void set_totals_publics(const Totals& totals) {
  publics().set("M_WARTOSC", Value(static_cast<double>(totals.value)));
  publics().set("L_II", Value(static_cast<double>(totals.positions)));
}

std::vector<Item> items_of_table(WorkArea& table) {
  std::vector<Item> items;
  ItemFields fields(table);
  // Order 0 walks the records in record order whatever index controls the table; the old order is
  // put back and the table left at its top.
  const int order = table.set_order(0);
  for (table.go_top(); !table.eof(); table.skip()) items.push_back(fields.item());
  table.set_order(order);
  table.go_top();
  return items;
}

std::vector<Position> positions_of_table(WorkArea& table) {
  std::vector<Position> positions;
  int number = 0;
  for (const Item& item : items_of_table(table)) {
    Position position = position_texts_of(item);
    position.mass = item.mass;
    position.quantity = item.quantity;
    position.value = item.value;
    // Only positions the counting rule counts get a poz_id, numbered 1, 2, 3 in record order; the
    // others keep the one position_texts_of gave them.
    if (count_position(position)) position.poz_id = ++number;
    positions.push_back(std::move(position));
  }
  return positions;
}

}  // namespace intra
