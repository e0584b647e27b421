/*
 * Holds the fixed array of work areas numbered 0 to kCount and tracks which one is current. Area 0
 * is where out-of-range numbers and failed alias lookups land. Aliases are matched, upper-cased,
 * over areas 1 to kCount that are in use; a miss goes to the error handler, which may ask for
 * another try. A single run-wide instance is built on first use unless set_work_areas has
 * installed another.
 */
#include "storage/work_areas.h"

#include <algorithm>

#include "runtime/ascii_case.h"
#include "storage/area_errors.h"
#include "storage/work_area.h"

namespace intra {

WorkAreas::WorkAreas(FileSystem& fs) : fs_(fs) {
  // Area 0 is built as well, so at() can return a real area for any number.
  for (int n = 0; n <= kCount; ++n) areas_[static_cast<std::size_t>(n)] = std::make_unique<WorkArea>(*this, n);
}

WorkAreas::~WorkAreas() { close_all(); }

bool WorkAreas::select(int number) {
  // 0 picks the first free area; when every area is used, first_free gives 0 and the select fails.
  if (number == 0) number = first_free();
  if (number < 1 || number > kCount) return false;
  current_ = number;
  return true;
}

bool WorkAreas::select(std::string_view alias) {
  for (;;) {
    const int n = number_of(alias);
    if (n != 0) {
      current_ = n;
      return true;
    }
    if (!report_area_error(alias_missing(alias))) return false;
  }
}

WorkArea& WorkAreas::at(int number) {
  // Numbers outside 1 to kCount map to area 0.
  if (number < 1 || number > kCount) number = 0;
  return *areas_[static_cast<std::size_t>(number)];
}

int WorkAreas::number_of(std::string_view alias) const {
  const std::string wanted = upper_ascii(alias);
  // An empty name matches nothing, even though an unused area's alias is empty too.
  if (wanted.empty()) return 0;
  for (int n = 1; n <= kCount; ++n) {
    const WorkArea& a = *areas_[static_cast<std::size_t>(n)];
    if (a.used() && a.alias() == wanted) return n;
  }
  return 0;
}

WorkArea& WorkAreas::by_alias(std::string_view alias) {
  for (;;) {
    const int n = number_of(alias);
    if (n != 0) return at(n);
    // When the handler gives up, area 0 comes back; its in_use stays silent, so the alias error is
    // not reported a second time.
    if (!report_area_error(alias_missing(alias))) return at(0);
  }
}

int WorkAreas::first_free() const { return first_free_among(1, kCount); }

int WorkAreas::first_free_among(int from, int to) const {
  for (int n = std::max(from, 1); n <= std::min(to, kCount); ++n)
    if (!areas_[static_cast<std::size_t>(n)]->used()) return n;
  return 0;
}

bool WorkAreas::close_all() {
  bool ok = true;
  for (int n = 1; n <= kCount; ++n)
    if (areas_[static_cast<std::size_t>(n)]->used()) ok = areas_[static_cast<std::size_t>(n)]->close() && ok;
  // current_ returns to 1 even when some close failed.
  current_ = 1;
  return ok;
}

void WorkAreas::forget_child(int child) {
  for (int n = 1; n <= kCount; ++n) areas_[static_cast<std::size_t>(n)]->forget_child(child);
}

namespace {
WorkAreas* g_installed = nullptr;
}

WorkAreas& work_areas() {
  if (g_installed) return *g_installed;
  static WorkAreas run_areas(file_system());
  return run_areas;
}

void set_work_areas(WorkAreas* areas) { g_installed = areas; }

}  // namespace intra
