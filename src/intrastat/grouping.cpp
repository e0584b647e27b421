#include "intrastat/grouping.h"

#include "database/net_use.h"
#include "intrastat/counted_position.h"
#include "intrastat/rules_2022.h"
#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kOpenTries = 5;

long station() { return static_cast<long>(publics().number("STACJA")); }

// Without its declaration table the run has nothing to write: that is
// said, in the collection's words, and the run ends.
bool cannot_open(const std::string& table) {
  OKNO_("Problem z otwarciem " + table, "...");
  console().inkey(1);
  return false;
}

}  // namespace

std::string grouping_key(std::string_view declaration_type, DeclarationRules rules) {
  if (rules == DeclarationRules::From2022) return "kodtowaru+kodkraju_w+kodkraju_p+kodrodz_tr+id_kontr";
  return declaration_type == "W" ? "kodtowaru+kodkraju_w" : "kodtowaru+kodkraju_p";
}

std::string grouping_key_of_run() {
  const auto year = static_cast<long>(publics().number("M_RR"));
  return grouping_key(publics().text("M_TYP"), rules::rules_for_period(year));
}

std::string declaration_table(long station) { return "intra\\euro_" + STR2(station); }

bool total_into(const std::string& target) {
  const bool totalled = DBTOTAL(target, grouping_key_of_run(), {"MASA", "ILOSC", "WARTOSC"});
  const int here = SELECT();
  DBCLOSEAREA();
  DBSELECTAREA(here);
  if (!totalled || !NET_USE(target, "euro", true, kOpenTries)) return cannot_open(target);
  take_totals();
  return true;
}

bool group_items() {
  DBSELECTAREA(kDeclarationArea);
  ORDLISTCLEAR();
  // Totalled in any other order the positions would come out split.
  const std::string index = "rob\\euro1" + STR2(station());
  if (!DBCREATEINDEX(index, grouping_key_of_run())) return cannot_open(index);
  return total_into(declaration_table(station()));
}

void take_totals() {
  double value = 0;
  double positions = 0;
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    if (!counted_position()) continue;
    value += FIELDGET("WARTOSC").number();
    positions += 1;
  }
  publics().set("M_WARTOSC", value);
  publics().set("L_II", positions);
  DBGOTOP();
}

}  // namespace intra
