// MM_INTRASTAT: opens the collection's tables, runs the pass over the
// month's document lines and marks the items by the reference code lists.
#include "intrastat/mm_intrastat.h"

#include <cmath>
#include <string>

#include "intrastat/collection_tables.h"
#include "intrastat/item_table.h"
#include "intrastat/line_collection.h"
#include "intrastat/rules_2022.h"
#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/kept_read_locks.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

std::string trim(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// A working value that the form keeps as a number; a text holding digits
// is taken too.
long whole_value(const char* name) {
  const Value& value = publics().get(name);
  if (value.is_number()) return std::lround(value.number());
  if (value.is_text()) {
    try {
      return std::stol(trim(value.text()));
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

std::string text_value(const char* name) {
  const Value& value = publics().get(name);
  return value.is_text() ? value.text() : std::string();
}

// Restores the caller's work area however the collection ends.
class CallerArea {
 public:
  CallerArea() : number_(SELECT()) {}
  ~CallerArea() { DBSELECTAREA(number_); }
  CallerArea(const CallerArea&) = delete;
  CallerArea& operator=(const CallerArea&) = delete;

 private:
  int number_;
};

// The failure: a standing window, one second (a key ends it), false.
bool fail(const std::string& message) {
  OKNO_(message, "...");
  console().inkey(1);
  return false;
}

// Items whose code is on the mass-free list declare no mass; items whose
// code is not on the tariff list declare no supplementary quantity. An
// entry matches when its key begins with the item's 8 characters.
void apply_reference_lists() {
  WorkArea& items = area(kWorkTableArea);
  WorkArea& mass_free = area(kMassFreeArea);
  WorkArea& tariff = area(kTariffArea);
  for (items.go_top(); !items.eof(); items.skip()) {
    const Value code = items.get("KODTOWARU");
    if (mass_free.seek(code)) items.put("MASA", Value(0));
    if (!tariff.seek(code)) items.put("ILOSC", Value(0));
  }
}

void close_area(int number) {
  DBSELECTAREA(number);
  DBCLOSEAREA();
}

}  // namespace

bool MM_INTRASTAT() {
  CallerArea caller;
  const std::string type = trim(text_value("M_TYP"));
  const long station = whole_value("STACJA");

  std::string failure = open_item_memory();
  const DeclarationRules rules = rules::rules_for_period(whole_value("M_RR"));
  if (failure.empty()) failure = open_work_table(station, type, rules);
  if (failure.empty()) failure = open_reference_list(kMassFreeArea, kMassFreeList, "kody_cn", "kod");
  if (failure.empty()) failure = open_reference_list(kTariffArea, kTariffList, "isztar", "pcn");

  const std::string month = STR2(whole_value("M_RR")) + "\\" + STR2(whole_value("M_MM"));
  const bool other_month = trim(text_value("HH")) != month;
  if (failure.empty() && other_month) failure = open_other_month(month);
  if (!failure.empty()) return fail(failure);

  LineFilters filters;
  filters.dispatches = type == "W";
  filters.kinds = trim(text_value("M_RD"));
  filters.direction = text_value("M_KIER");
  filters.rules = rules;
  WorkArea& lines = area(other_month ? kOtherLinesArea : kLinesArea);
  WorkArea& headers = area(other_month ? kOtherHeadersArea : kHeadersArea);
  // The headers are searched by document through their first index.
  const int headers_order = headers.used() ? headers.set_order(1) : 0;
  {
    // The pass only reads the shared tables and waits for nobody, so it
    // keeps each index's read lock over a short run of reads.
    KeepReadLocks keep;
    collect_lines(lines, headers, filters);
    apply_reference_lists();
  }
  if (headers.used()) headers.set_order(headers_order);

  close_area(kMassFreeArea);
  close_area(kTariffArea);
  if (other_month) {
    close_area(kOtherLinesArea);
    close_area(kOtherHeadersArea);
  }
  area(kWorkTableArea).go_top();
  return true;
}

}  // namespace intra
