/*
 * Groups a run's items into the station's declaration table, reading the station, the declaration
 * type and the period from the public variables. group_items indexes the declaration work area by
 * the run's grouping key, reads the items, closes the area and passes them to group_into.
 * group_into checks the items, groups them, checks the result, writes the table and only then sets
 * the totals publics. Any failure is shown in a window, and the run's answer becomes false.
 */
#include "intrastat/grouping.h"

#include <cmath>

#include "intrastat/declaration_publics.h"
#include "intrastat/declaration_tables.h"
#include "intrastat/group.h"
#include "intrastat/rules_2022.h"
#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

long station() { return std::lround(publics().number("STACJA")); }

bool dispatches() { return publics().text("M_TYP") == "W"; }

// The period number M_RR is rounded to a whole number and decides whether the classic rules or the
// 2022 rules apply.
DeclarationRules rules_of_run() { return rules::rules_for_period(std::lround(publics().number("M_RR"))); }

// A figure without room, or a declaration table that cannot be had: said
// in a standing window, a second's wait, and the run ends.
bool stopped(const std::string& message) {
  // The window stays up for about a second, then the caller gets false so the run ends.
  OKNO_(message, "...");
  console().inkey(1);
  return false;
}

}  // namespace

std::string grouping_key(std::string_view declaration_type, DeclarationRules rules) {
  // This key text is the index expression matching position_key's field order, so indexing by it
  // puts the items in the order the grouping sorts positions.
  if (rules == DeclarationRules::From2022) return "kodtowaru+kodkraju_w+kodkraju_p+kodrodz_tr+id_kontr";
  return declaration_type == "W" ? "kodtowaru+kodkraju_w" : "kodtowaru+kodkraju_p";
}

std::string grouping_key_of_run() { return grouping_key(publics().text("M_TYP"), rules_of_run()); }

// One declaration table per station, named from the station number.
std::string declaration_table(long station) { return "intra\\euro_" + STR2(station); }

std::string group_into(const std::vector<Item>& items, const std::string& target, Declaration& declaration) {
  // Each step returns its message at the first failure, so nothing is written when a check fails,
  // and the totals publics are set only after the table was written.
  if (const auto stop = check_items(items, dispatches())) return stop->message;
  declaration.positions = group_positions(items, dispatches(), declaration.totals, rules_of_run());
  if (const auto stop = check_declaration(declaration.positions, declaration.totals, dispatches())) return stop->message;
  if (!write_declaration_table(target, declaration.positions)) return "Problem z otwarciem " + target;
  set_totals_publics(declaration.totals);
  return {};
}

bool group_into(const std::vector<Item>& items, const std::string& target) {
  Declaration declaration;
  const std::string failure = group_into(items, target, declaration);
  // An empty message means success; any other message is shown by stopped, which always returns
  // false.
  return failure.empty() || stopped(failure);
}

bool group_items() {
  DBSELECTAREA(kDeclarationArea);
  // Existing orders are cleared before the grouping index is made, so it is the one in effect.
  ORDLISTCLEAR();
  const std::string index = "rob\\euro1" + STR2(station());
  if (!DBCREATEINDEX(index, grouping_key_of_run())) return stopped("Problem z otwarciem " + index);
  const std::vector<Item> items = items_of_table(area(kDeclarationArea));
  // The area is closed once its items are in memory, before the declaration table is written.
  DBCLOSEAREA();
  return group_into(items, declaration_table(station()));
}

}  // namespace intra
