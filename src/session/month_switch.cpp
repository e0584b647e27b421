/*
 * Checks a start argument of the form mm.yy and makes it the company record's working month BMR.
 * apply_month_switch takes WWW from the public variables and writes BMR only when two checks pass:
 * the month's stock table must exist, and the held-back company's month must be allowed. The
 * caller holds the record lock and commits afterwards.
 */
#include "session/month_switch.h"

#include <string>

#include "runtime/ascii_case.h"
#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The one company whose switches to months before its start are refused.
bool is_held_back_company(const std::string& name) {
  const std::string upper = upper_ascii(name);
  return upper.find("BRASKO") != std::string::npos || upper.find("B R A S K O") != std::string::npos;
}

const Date kEarliestHeldBackMonth = Date::from_ymd(2001, 6, 1);

}  // namespace

bool is_month_switch(std::string_view www) {
  if (www.size() != 5 || www[2] != '.') return false;
  if (!digit(www[0]) || !digit(www[1]) || !digit(www[3]) || !digit(www[4])) return false;
  // Months 00 to 12 pass, so "13.05" is refused.
  return (www[0] - '0') * 10 + (www[1] - '0') < 13;
}

Date first_day_of_month_argument(std::string_view www) {
  const int month = (www[0] - '0') * 10 + (www[1] - '0');
  const int yy = (www[3] - '0') * 10 + (www[4] - '0');
  // A year that begins with 9 goes to the 1900s: "05.98" means 1998, "05.07" means 2007.
  return Date::from_ymd(www[3] == '9' ? 1900 + yy : 2000 + yy, month, 1);
}

void apply_month_switch(bool lone) {
  PublicVariables& vars = publics();
  const std::string www = vars.text("WWW");
  if (!is_month_switch(www)) return;
  // For "03.07" this looks for 07\03\as.dbf.
  const std::string stock_table = www.substr(3, 2) + "\\" + www.substr(0, 2) + "\\as.dbf";
  if (!FILE_X(stock_table)) {
    OKNO_(www + " - to jakas pomylka!!!");
    OKNO_(www + " - to jakas pomylka!!!");
    vars.set("WWW", "");
    return;
  }
  if (lone && is_held_back_company(FIELDGET("NODB").text())) {
    const Date first_day = first_day_of_month_argument(www);
    vars.set("M_DATA", first_day);
    // M_DATA is set before this check, so even a refused month changes it.
    if (first_day < kEarliestHeldBackMonth) {
      OKNO_("Zmiana okresu zablokowana Z.O.", "...");
      console().inkey(1);
      return;
    }
  }
  FIELDPUT("BMR", www);
}

}  // namespace intra
