/*
 * Lays out the declaration header form on the console and reads it. Each field is bound by name to
 * a working value (M_...) with an edit picture. The month, year and type fields also get a check
 * function. All labels and fields are placed first, then the dividing lines are drawn, and the
 * cursor is shown just before the form is read. The result of Form::read is handed back unchanged.
 */
#include "intrastat/header_form.h"

#include <string>

#include "runtime/public_variables.h"
#include "screen/form.h"

namespace intra {
namespace {

// Builds a picture from `count` copies of one picture letter. For example, pic('X', 22) gives 22
// X's, one per character of the field.
std::string pic(char letter, std::size_t count) { return std::string(count, letter); }

// Leaving check for M_MM: only 1 to 12 passes, so 0 and 13 are both refused.
bool month_valid() {
  const double month = publics().number("M_MM");
  return month >= 1 && month <= 12;
}
// Any value of 0 or more passes. The field's two-digit picture "99" bounds it from above.
bool year_valid() { return publics().number("M_RR") >= 0; }
// The comparison is exact, so only the one-character texts "P" and "W" pass.
bool type_valid() {
  const std::string& type = publics().text("M_TYP");
  return type == "P" || type == "W";
}

// Three horizontal lines span columns 0 to 79. Two vertical lines on rows 2 to 5 separate the
// period block (column 0), the type block (column 32) and the customs office block (column 60).
void draw_lines(Console& con) {
  for (int row : {1, 6, 15}) con.box(row, 0, row, 79, BoxType::Single);
  for (int col : {28, 56}) con.box(2, col, 5, col, BoxType::Single);
}

}  // namespace

int read_header_form(Console& con) {
  con.set_colour("");
  con.clear();
  Form form(con);
  con.say(0, 0, "DEKLARACJA INTRASTAT");
  form.say_get(0, 24, "e-mail:", "M_EMAIL", pic('X', 22));
  form.say_get(0, 56, "Nr wlasny:", "M_NRWLASNY", pic('X', 13));
  con.say(2, 0, "1. Okres sprawozdawczy");
  form.say_get(4, 0, "mm:", "M_MM", "99", month_valid);
  form.say_get(4, 10, "nr zg.", "M_NR_ZG", "999");
  form.say_get(5, 0, "rr:", "M_RR", "99", year_valid);
  form.say_get(5, 10, "nr wer", "M_NR_WER", "999");
  form.say_get(2, 32, "TYP DEKLARACJI [P/W]", "M_TYP", "!", type_valid);
  con.say(4, 32, "2. Rodzaj deklaracji");
  // M_RODZAJ has no check, so any single character is taken.
  form.say_get(5, 32, "          [D/Z/K]   ", "M_RODZAJ", "!");
  con.say(4, 60, "3. Kod izby celnej");
  form.get(5, 63, "M_KOD_UC", pic('9', 6));
  con.say(7, 0, "4. Odbiorca           ");
  form.say_get(8, 0, "      Nazwa      ", "M_NODB", pic('!', 30));
  form.say_get(9, 0, "      ulica      ", "M_UODB", pic('!', 25));
  form.say_get(10, 0, "      kod, miasto", "M_KODB", "99-999");
  // The town has no label of its own. It shares row 10 with the postal code and sits under the
  // "kod, miasto" label.
  form.get(10, 25, "M_MODB", pic('!', 18));
  form.say_get(11, 0, "      telefon    ", "M_TEL", pic('!', 25));
  form.say_get(13, 0, "      NIP        ", "M_NIP", pic('!', 10));
  form.say_get(14, 0, "      REGON      ", "M_REGON", pic('!', 13));
  form.say_get(16, 0, "Rodzaje dowodow  ", "M_RD", pic('!', 13));
  form.say_get(16, 34, "Kier.", "M_KIER", "!!!");
  con.say(20, 42, "Wypelniajacy ");
  form.say_get(21, 42, "   nazwisko:", "M_WYP_NAZ", pic('X', 25));
  form.say_get(22, 42, "   telefon :", "M_WYP_TEL", pic('X', 25));
  form.say_get(23, 42, "   fax     :", "M_WYP_FAX", pic('X', 25));
  form.say_get(24, 42, "   e-mail  :", "M_WYP_EMAIL", pic('X', 25));
  draw_lines(con);
  con.show_cursor(true);
  return form.read();
}

}  // namespace intra
