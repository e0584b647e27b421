/*
 * Small helpers the auxiliary steps share, each a thin layer over the run's clock, public
 * variables, work areas and file system. Several act on whichever work area is selected, so call
 * order matters: open_in_area leaves its area selected, and has_field, field_width, put_if and
 * rebuild_auxiliary_table all work on the current one. Session values fall back to empty text or 0
 * when the public variable holds another type.
 */
#include "database/aux_common.h"

#include <cmath>

#include "database/file_erase.h"
#include "database/net_use.h"
#include "database/structure_string.h"
#include "database/tworz.h"
#include "runtime/ascii_case.h"
#include "runtime/clock.h"
#include "runtime/public_variables.h"
#include "runtime/text_comparison.h"
#include "screen/console.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra::aux {

Date today() { return run_clock().local_time().date; }

std::string month_directory() {
  const Value& hh = publics().get("HH");
  return hh.is_text() ? hh.text() : std::string();
}

std::string station_suffix() {
  const Value& n = publics().get("STACJA");
  // A fractional STACJA is cut toward zero by the cast, so 3.7 passes 3 to STR2.
  return STR2(n.is_number() ? static_cast<long>(n.number()) : 0);
}

bool start_argument_is(std::string_view prefix) {
  const Value& www = publics().get("WWW");
  return text_equals(www.is_text() ? www.text() : std::string(), prefix);
}

StructureConditions structure_conditions() {
  StructureConditions c;
  c.set_company(company_names_of_firma());
  c.set_month_directory(month_directory());
  return c;
}

bool open_in_area(int area, std::string_view file, std::string_view alias, bool exclusive, int tries) {
  // The area is selected before NET_USE so that the table opens there and not in the previously
  // selected area.
  DBSELECTAREA(area);
  return NET_USE(file, alias, exclusive, tries);
}

void close_area(int area) {
  DBSELECTAREA(area);
  DBCLOSEAREA();
}

bool has_field(std::string_view name) { return FIELDPOS(name) > 0; }

int field_width(std::string_view name) {
  const int pos = FIELDPOS(name);
  if (pos == 0) return 0;
  // FIELDPOS counts from 1 while AFIELDS is indexed from 0: the third field has position 3 and
  // entry 2.
  return AFIELDS()[static_cast<std::size_t>(pos - 1)].width;
}

bool rebuild_auxiliary_table(std::string_view file, const StructureFunction& structure, int tries) {
  StructureRebuild rebuild;
  // Area and alias are taken from the current selection so the rebuilt table reopens in the same
  // place under the same name.
  rebuild.area = SELECT();
  rebuild.alias = ALIAS();
  rebuild.path = std::string(file);
  rebuild.structure = structure;
  rebuild.tries = tries;
  rebuild.stay_exclusive = true;
  return rebuild_structure(rebuild);
}

void put_if(std::string_view field, const Value& value) {
  if (FIELDPOS(field) > 0) FIELDPUT(field, value);
}

std::string right_aligned(std::string_view text, std::size_t width) {
  // A longer text keeps its rightmost characters: "12345" at width 3 gives "345", while "7" at
  // width 3 gives "  7".
  if (text.size() >= width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string trimmed(std::string_view text) {
  // Only spaces are trimmed, not tabs; an all-space text gives "".
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

void show_progress(std::uint32_t done, std::uint32_t total) {
  // A total of 0 returns early, which avoids dividing by zero.
  if (total == 0) return;
  const double share = static_cast<double>(done) / total;
  console().say(17, 33, std::to_string(std::lround(share * 100)) + "% ");
  // The block count is truncated: 1 of 4 gives 25% and 8 blocks, since 0.25 * 35 = 8.75.
  const auto blocks = static_cast<std::size_t>(share * 35);
  console().say(18, 33, std::string(blocks, '\xDB'));
}

bool create_table(std::string_view file, const StructureFunction& structure) {
  // The conditions are built afresh on each call, so the field list follows the current company
  // names and month directory.
  return TWORZ(structure_string(file, structure(structure_conditions())));
}

std::vector<DirectoryEntry> files_matching(std::string_view pattern) {
  return file_system().list(pattern, false);
}

std::string directory_of(std::string_view pattern) {
  // "ROB\*" gives "ROB\" with its backslash; "*.DBF" has none and gives "".
  const auto slash = pattern.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(pattern.substr(0, slash + 1));
}

bool erase(std::string_view name) { return erase_unless_open(file_system(), name); }

bool contains_wydruk(std::string_view name) {
  // Names on this file system keep the case they were written in; the
  // print files rob\wydruk<NN>.prn must survive in either case.
  return upper_ascii(name).find("WYDRUK") != std::string::npos;
}

}  // namespace intra::aux
