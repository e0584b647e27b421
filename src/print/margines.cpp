/*
 * Asks for a left margin in a boxed form over the dialog rectangle, restores the screen and
 * colour, and returns the margin as a string of blanks.
 */
#include "print/margines.h"

#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/form.h"
#include "screen/key_codes.h"

namespace intra {

std::string MARGINES() {
  Console& con = console();
  const SavedRegion under = con.save(15, 30, 20, 72);
  const std::string colour = con.colour_string();
  con.clear_rect(15, 30, 19, 72);
  con.set_colour("0/7");
  con.box(15, 30, 19, 72, BoxType::Double);
  con.set_colour("W+/N");
  // MARGINES exists only while this scope lives, starting at 0; the form edits it by name, and the
  // value is read before the scope ends.
  PublicVariables::PrivateScope scope(publics());
  scope.declare("MARGINES", Value(0));
  Form form(con);
  form.say_get(17, 43, "Lewy margines:", "MARGINES", "99");
  con.show_cursor(true);
  const bool escaped = form.read() == key::kEsc;
  con.show_cursor(false);
  const double margin = publics().number("MARGINES");
  con.set_colour(colour);
  con.restore(under);
  if (escaped || margin <= 0) return "";
  // A fractional margin is truncated, so 3.7 gives three blanks.
  return std::string(static_cast<std::size_t>(margin), ' ');
}

}  // namespace intra
