// MM_INTRASTAT and the item finishing as steps over the work table: the
// declaration's core (declaration_run.h) with the items written to and
// read back from rob\euro<NN>.
#include "intrastat/mm_intrastat.h"

#include <cmath>
#include <string>

#include "intrastat/collection_tables.h"
#include "intrastat/declaration_publics.h"
#include "intrastat/declaration_run.h"
#include "intrastat/declaration_tables.h"
#include "intrastat/finish.h"
#include "intrastat/group.h"
#include "intrastat/item_table.h"
#include "runtime/public_variables.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// The failure: a standing window, one second (a key ends it), false.
bool fail(const std::string& message) {
  // The window stays up while inkey(1) waits at most one second, or less if a key is pressed.
  OKNO_(message, "...");
  console().inkey(1);
  return false;
}

}  // namespace

bool MM_INTRASTAT() {
  // The caller's area is saved so that every return below selects it again.
  const int caller = SELECT();
  const DeclarationHeader header = header_from_publics();
  bool other_month = false;
  // A non-empty text is the reason the tables could not be opened. other_month is set by the same
  // call and passed on to collect_items.
  const std::string failure = open_collection_tables(header, other_month);
  if (!failure.empty()) {
    DBSELECTAREA(caller);
    return fail(failure);
  }
  const std::vector<Item> items = collect_items(header, other_month);
  // Any stop returned aborts the run before anything is written to the work table.
  if (const auto stop = check_items(items, header.dispatches())) {
    DBSELECTAREA(caller);
    return fail(stop->message);
  }
  if (!write_items(area(kWorkTableArea), items)) {
    DBSELECTAREA(caller);
    // STACJA is rounded to the whole station number that names the work table.
    return fail("Problem z zapisem " + item_work_table(std::lround(publics().number("STACJA"))));
  }
  area(kWorkTableArea).go_top();
  DBSELECTAREA(caller);
  return true;
}

void finish_items() {
  const int caller = SELECT();
  WorkArea& table = area(kWorkTableArea);
  WorkArea& memory = area(kItemMemoryArea);
  if (table.used()) {
    std::vector<Item> items = items_of_table(table);
    finish(items);
    // Record order 0 for the write-back pairs item i with the i-th record, so items must come in
    // that order. The loop ends when either the records or the items run out, and the previous
    // order is restored afterwards.
    const int order = table.set_order(0);
    std::size_t i = 0;
    for (table.go_top(); !table.eof() && i < items.size(); table.skip(), ++i) {
      table.put("MASA", Value(static_cast<double>(items[i].mass)));
      table.put("ILOSC", Value(static_cast<double>(items[i].quantity)));
      table.put("WARTOSC", Value(static_cast<double>(items[i].value)));
    }
    table.set_order(order);
    update_item_memory(memory, items, header_from_publics().dispatches());
    table.go_top();
  }
  // Area 91 is closed even when the work table was not in use.
  DBSELECTAREA(kItemMemoryArea);
  DBCLOSEAREA();
  DBSELECTAREA(caller);
}

}  // namespace intra
