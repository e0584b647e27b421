/*
 * Shows the printer-ready prompt and decides whether printing may start. DRUKOWAC draws the box
 * with draw_prompt and waits for a key, unless a space is already typed ahead. It then puts back
 * the caller's colour and acts on the last key. When LPT.TXT exists, Tab lets choose_port store
 * LPT1 or LPT2 in the public M_LPT, which MOJSET_LPT then hands to the raw output device.
 */
#include "print/drukowac.h"

#include <string>

#include "runtime/public_variables.h"
#include "print/printer_bell.h"
#include "print/printer_platform.h"
#include "print/raw_output_device.h"
#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/menu.h"
#include "storage/file_x.h"

namespace intra {
namespace {

constexpr int kSpace = ' ';
constexpr const char* kPortChoice = "LPT.TXT";
constexpr const char* kAlwaysReady = "DRUKUJ.TXT";

// M_LPT: "LPT1", "LPT2" or "" before any choice.
std::string chosen_port() {
  const Value& value = publics().get("M_LPT");
  return value.is_text() ? value.text() : std::string();
}

void draw_prompt(Console& con) {
  con.clear_rect(15, 30, 19, 72);
  con.set_colour("0/7");
  con.box(15, 30, 19, 72, BoxType::Double);
  con.set_colour("7+/0");
  con.say(17, 37, "    PRZYGOTUJ  DRUKARKE");
  con.set_colour("");
  con.clear_rect(18, 37, 20, 65);
  con.box(18, 37, 20, 65, BoxType::Single);
  con.say(19, 38, "  Wcisnij dowolny klawisz");
}

void choose_port(Console& con) {
  con.set_colour("");
  con.say(17, 37, std::string(23, ' '));
  Menu menu(con);
  menu.item(16, 48, "1. LPT1").item(17, 48, "2. LPT2");
  // The menu starts on item 2 when LPT2 is already chosen, else on item 1; a result other than 1
  // or 2 leaves M_LPT as it was.
  const int chosen = menu.choose(chosen_port() == "LPT2" ? 2 : 1);
  if (chosen == 1) publics().set("M_LPT", Value("LPT1"));
  if (chosen == 2) publics().set("M_LPT", Value("LPT2"));
}

}  // namespace

bool MOJSET_LPT() {
  const std::string port = chosen_port();
  // A port is applied only with the marker file present and only when it is one of the two known
  // names; otherwise the device keeps its setting.
  if (FILE_X(kPortChoice) && (port == "LPT1" || port == "LPT2")) raw_output_device().set(port);
  return true;
}

bool DRUKOWAC() {
  Console& con = console();
  const std::string colour = con.colour_string();
  con.show_cursor(false);
  draw_prompt(con);
  // A space typed ahead answers the prompt and stays for the caller.
  if (con.last_key() != kSpace && con.next_key() != kSpace) con.inkey(0);
  con.set_colour(colour);
  // The key read here is either the one just waited for or the space typed ahead, so Esc cancels
  // before any port change.
  if (con.last_key() == key::kEsc) return false;
  if (con.last_key() == key::kTab && FILE_X(kPortChoice)) choose_port(con);
  MOJSET_LPT();
  PrinterPlatform& printers = printer_platform();
  // Any one of the three conditions skips the warning; with LPT2 the printer is not checked at
  // all.
  if (printers.is_printer() || chosen_port() == "LPT2" || FILE_X(kAlwaysReady)) return true;
  con.set_colour("7+/0");
  con.say(17, 39, "DRUKARKA NIE JEST GOTOWA ");
  sound_bell();
  con.set_colour(colour);
  // After the warning, Esc cancels; any other key returns the printer state as it is at that
  // moment, so a printer that is still not ready gives false.
  if (con.inkey(0) == key::kEsc) return false;
  return printers.is_printer();
}

}  // namespace intra
