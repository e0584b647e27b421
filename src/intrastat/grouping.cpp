#include "intrastat/grouping.h"

#include <cmath>

#include "intrastat/declaration_publics.h"
#include "intrastat/declaration_tables.h"
#include "intrastat/group.h"
#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

long station() { return std::lround(publics().number("STACJA")); }

bool dispatches() { return publics().text("M_TYP") == "W"; }

// A figure without room, or a declaration table that cannot be had: said
// in a standing window, a second's wait, and the run ends.
bool stopped(const std::string& message) {
  OKNO_(message, "...");
  console().inkey(1);
  return false;
}

}  // namespace

std::string grouping_key(std::string_view declaration_type) {
  return declaration_type == "W" ? "kodtowaru+kodkraju_w" : "kodtowaru+kodkraju_p";
}

std::string declaration_table(long station) { return "intra\\euro_" + STR2(station); }

std::string group_into(const std::vector<Item>& items, const std::string& target, Declaration& declaration) {
  if (const auto stop = check_items(items, dispatches())) return stop->message;
  declaration.positions = group_positions(items, dispatches(), declaration.totals);
  if (const auto stop = check_declaration(declaration.positions, declaration.totals, dispatches())) return stop->message;
  if (!write_declaration_table(target, declaration.positions)) return "Problem z otwarciem " + target;
  set_totals_publics(declaration.totals);
  return {};
}

bool group_into(const std::vector<Item>& items, const std::string& target) {
  Declaration declaration;
  const std::string failure = group_into(items, target, declaration);
  return failure.empty() || stopped(failure);
}

bool group_items() {
  DBSELECTAREA(kDeclarationArea);
  ORDLISTCLEAR();
  const std::string index = "rob\\euro1" + STR2(station());
  if (!DBCREATEINDEX(index, grouping_key(publics().text("M_TYP")))) return stopped("Problem z otwarciem " + index);
  const std::vector<Item> items = items_of_table(area(kDeclarationArea));
  DBCLOSEAREA();
  return group_into(items, declaration_table(station()));
}

}  // namespace intra
