// The item finishing after the collection: discount items zeroed, net
// masses, and the product code memory refreshed from the items.
#include <string>
#include <vector>

#include "intrastat/collection_tables.h"
#include "intrastat/fun_masa.h"
#include "intrastat/mm_intrastat.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Copies every field the memory shares with the work table; the work table
// is read in its key order, so of a product declared with several
// countries the memory keeps the item with the highest country.
void remember_items(WorkArea& items, WorkArea& memory) {
  std::vector<std::pair<int, int>> shared;  // memory position, item position
  for (int m = 1; m <= memory.field_count(); ++m) {
    const int i = items.field_pos(memory.field_name(m));
    if (i > 0) shared.emplace_back(m, i);
  }
  for (items.go_top(); !items.eof(); items.skip()) {
    const std::string key = items.get("MAG").text() + items.get("INDEKS").text();
    if (!memory.seek(Value(key))) memory.append();
    for (const auto& [m, i] : shared) memory.put(m, items.get(i));
  }
}

}  // namespace

void finish_items() {
  const int caller = SELECT();
  WorkArea& items = area(kWorkTableArea);
  WorkArea& memory = area(kItemMemoryArea);
  DBSELECTAREA(kWorkTableArea);
  if (items.used()) {
    for (items.go_top(); !items.eof(); items.skip()) {
      if (items.get("INDEKS").text().find("RABAT") != std::string::npos) {
        items.put("ILOSC", Value(0));
        items.put("WARTOSC", Value(0));
      } else {
        items.put("MASA", Value(FUN_MASA()));
      }
    }
    if (memory.used()) remember_items(items, memory);
    items.go_top();
  }
  DBSELECTAREA(kItemMemoryArea);
  DBCLOSEAREA();
  DBSELECTAREA(caller);
}

}  // namespace intra
