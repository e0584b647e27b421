/*
 * Holds the run state derived from the month directory hh and the start argument, plus the open,
 * walk and field helpers that the step files share. A step opens its table with open_exclusive,
 * which selects the area first. It walks the table with for_each_record, changes fields with
 * put_if_changed or trim_leading, and builds its indexes only afterwards.
 */
#include "database/init_ntx_run.h"

#include "database/cut_short_data.h"
#include "database/file_erase.h"
#include "database/net_use.h"
#include "runtime/clock.h"
#include "runtime/text_comparison.h"
#include "screen/message_window.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {

bool RebuildRun::argument_is(std::string_view prefix) const { return text_equals(www, prefix); }

std::string RebuildRun::path(std::string_view name) const { return hh + "\\" + std::string(name); }

StructureConditions RebuildRun::conditions() const {
  StructureConditions c;
  c.set_company(company_names_of_firma());
  c.set_month_directory(hh);
  if (const int stock = SELECT("as"); stock > 0) c.set_stock_fields(area(stock).field_list());
  return c;
}

std::string RebuildRun::century_year() const {
  const std::string year = hh.substr(0, 2);
  // For hh "24\05" this gives "2024", and for "99\12" it gives "1999"; an empty hh gives just
  // "20".
  return (!hh.empty() && hh[0] == '9' ? "19" : "20") + year;
}

bool rebuild_in_run(int area_number, std::string_view alias, std::string_view path, StructureFunction structure,
                    RebuildVariant variant, bool merge_second_copy) {
  StructureRebuild rebuild;
  rebuild.area = area_number;
  rebuild.alias = std::string(alias);
  rebuild.path = std::string(path);
  rebuild.structure = std::move(structure);
  rebuild.tries = 20;
  rebuild.stay_exclusive = true;
  rebuild.merge_second_copy = merge_second_copy;
  rebuild.variant = variant;
  DBSELECTAREA(area_number);
  return rebuild_structure(rebuild);
}

namespace {
// Any non-digit makes the whole result 0, so an hh such as "2\05" makes year() read "202\" and
// return 0.
int digits_or_zero(std::string_view text) {
  int n = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
  }
  return n;
}
}  // namespace

int RebuildRun::year() const { return digits_or_zero(century_year()); }
// Reads the two characters after the separator: "24\05" gives 5.
int RebuildRun::month() const { return hh.size() >= 5 ? digits_or_zero(hh.substr(3, 2)) : 0; }

Date run_today() { return run_clock().local_time().date; }

// Cut-short data is reported only after a successful open.
bool open_exclusive(int area_number, std::string_view file, std::string_view alias, int tries) {
  DBSELECTAREA(area_number);
  if (!NET_USE(file, alias, true, tries)) return false;
  report_cut_short_data(file);
  return true;
}

void report_unavailable(std::string_view file) { OKNO_("Plik " + std::string(file) + " niedostepny"); }

bool open_exclusive_or_report(int area_number, std::string_view file, std::string_view alias, int tries) {
  if (open_exclusive(area_number, file, alias, tries)) return true;
  report_unavailable(file);
  return false;
}

void for_each_record(const std::function<void()>& block) {
  // Clearing the order first makes DBEVAL walk in record order and keeps the block's writes from
  // maintaining indexes that the step rebuilds anyway.
  ORDLISTCLEAR();
  DBEVAL(block);
  DBCOMMIT();
}

bool has_field(std::string_view field) { return FIELDPOS(field) > 0; }

void put_if_changed(std::string_view field, const Value& value) {
  if (!has_field(field)) return;
  if (!(FIELDGET(field) == value)) FIELDPUT(field, value);
}

void trim_leading(std::string_view field) {
  if (!has_field(field)) return;
  const std::string text = FIELDGET(field).text();
  const std::size_t first = text.find_first_not_of(' ');
  // A result of 0 means no leading blanks and npos means an all-blank field; neither case writes.
  if (first == 0 || first == std::string::npos) return;
  FIELDPUT(field, Value(text.substr(first)));
}

void erase_file(std::string_view file) {
  if (FILE_X(file)) erase_unless_open(file_system(), file);
}

}  // namespace intra
