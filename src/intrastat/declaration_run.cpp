#include "intrastat/declaration_run.h"

#include <cmath>
#include <exception>
#include <thread>
#include <unordered_map>

#include "intrastat/collect.h"
#include "intrastat/collection_tables.h"
#include "intrastat/declaration_publics.h"
#include "intrastat/declaration_tables.h"
#include "intrastat/finish.h"
#include "intrastat/group.h"
#include "intrastat/grouping.h"
#include "intrastat/item_table.h"
#include "intrastat/line_source.h"
#include "runtime/public_variables.h"
#include "screen/text_helpers.h"
#include "storage/kept_read_locks.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

long station() { return std::lround(publics().number("STACJA")); }

std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string month_directory(const DeclarationHeader& header) {
  return STR2(header.year) + "\\" + STR2(header.month);
}

void close_area(int number) {
  DBSELECTAREA(number);
  DBCLOSEAREA();
}

// Restores the caller's work area however a step ends.
class CallerArea {
 public:
  CallerArea() : number_(SELECT()) {}
  ~CallerArea() { DBSELECTAREA(number_); }
  CallerArea(const CallerArea&) = delete;
  CallerArea& operator=(const CallerArea&) = delete;

 private:
  int number_;
};

// The work table's grouping index rob\euro1<NN>, as the grouping of the
// tables builds it.
void build_grouping_index(const DeclarationHeader& header) {
  DBSELECTAREA(kWorkTableArea);
  ORDLISTCLEAR();
  DBCREATEINDEX("rob\\euro1" + STR2(station()), grouping_key(std::string(1, header.type), header.rules));
}

// The product code memory's codes by MAG + INDEKS, read before the walk
// of the lines: the station has the memory to itself, so it cannot change
// meanwhile. A search on its index finds the first record of a key, so the
// first record stands.
std::unordered_map<std::string, std::string> remembered_codes(WorkArea& memory) {
  std::unordered_map<std::string, std::string> codes;
  if (!memory.used()) return codes;
  const int mag = memory.field_pos("MAG"), indeks = memory.field_pos("INDEKS"), code = memory.field_pos("KODTOWARU");
  if (mag <= 0 || indeks <= 0 || code <= 0) return codes;
  codes.reserve(memory.lastrec());
  const int order = memory.set_order(0);
  for (memory.go_top(); !memory.eof(); memory.skip())
    codes.try_emplace(memory.get(mag).text() + memory.get(indeks).text(), memory.get(code).text());
  memory.set_order(order);
  return codes;
}

}  // namespace

std::string open_collection_tables(const DeclarationHeader& header, bool& other_month, RunWrites writes) {
  CallerArea caller;
  const bool tables = writes == RunWrites::Tables;
  std::string failure = tables ? open_item_memory() : open_item_memory_to_read();
  if (failure.empty() && tables) failure = open_work_table(station(), std::string(1, header.type), header.rules);
  if (failure.empty()) failure = open_reference_list(kMassFreeArea, kMassFreeList, "kody_cn", "kod");
  if (failure.empty()) failure = open_reference_list(kTariffArea, kTariffList, "isztar", "pcn");
  const std::string month = month_directory(header);
  other_month = trim(publics().text("HH")) != month;
  if (failure.empty() && other_month) failure = open_other_month(month);
  return failure;
}

std::vector<Item> collect_items(const DeclarationHeader& header, bool other_month, ReferenceLists* lists) {
  CallerArea caller;
  WorkArea& lines = area(other_month ? kOtherLinesArea : kLinesArea);
  WorkArea& headers = area(other_month ? kOtherHeadersArea : kHeadersArea);
  const std::unordered_map<std::string, std::string> remembered = remembered_codes(area(kItemMemoryArea));
  ItemCollector collector(
      header.dispatches(),
      [&](const std::string& key) {
        const auto at = remembered.find(key);
        return at != remembered.end() ? at->second : std::string();
      },
      header.rules);
  // The headers are searched by document through their first index.
  const int headers_order = headers.used() ? headers.set_order(1) : 0;
  {
    // The pass only reads the shared tables and waits for nobody, so it
    // keeps each index's read lock over a short run of reads.
    KeepReadLocks keep;
    read_document_line_batches(lines, headers, header,
                               [&](std::span<const DocumentLine* const> accepted) { collector.add(accepted); });
  }
  if (headers.used()) headers.set_order(headers_order);

  std::vector<Item> items = collector.take_items();
  ReferenceLists read{read_code_list(area(kMassFreeArea), "KOD"), read_code_list(area(kTariffArea), "PCN")};
  apply_reference_lists(items, read.mass_free, read.tariff);
  if (lists != nullptr) *lists = std::move(read);
  close_area(kMassFreeArea);
  close_area(kTariffArea);
  if (other_month) {
    close_area(kOtherLinesArea);
    close_area(kOtherHeadersArea);
  }
  return items;
}

DeclarationOutcome run_declaration(const DeclarationHeader& header, RunWrites writes) {
  CallerArea caller;
  DeclarationOutcome outcome;
  outcome.declaration.header = header;
  bool other_month = false;
  outcome.message = open_collection_tables(header, other_month, writes);
  if (!outcome.message.empty()) return outcome;

  std::vector<Item> items = collect_items(header, other_month, &outcome.lists);
  finish(items);
  Declaration& declaration = outcome.declaration;
  std::optional<DeclarationStop> stop = check_items(items, header.dispatches());
  if (!stop && writes == RunWrites::Nothing) {
    declaration.positions = group_positions(items, header.dispatches(), declaration.totals, header.rules);
    stop = check_declaration(declaration.positions, declaration.totals, header.dispatches());
  }
  if (stop) {
    // Nothing of this declaration is kept: the memory closes unchanged.
    close_area(kItemMemoryArea);
    outcome.message = stop->message;
    return outcome;
  }
  if (writes == RunWrites::Nothing) {
    close_area(kItemMemoryArea);
    outcome.items = std::move(items);
    outcome.done = true;
    return outcome;
  }

  // The items are grouped (and those the product code memory takes are
  // chosen) on a second thread while this one writes them into the work
  // table: the grouping only reads the items, the writing is all the
  // engine's work. The items go in without an index, which is
  // then built in one go.
  std::exception_ptr grouping_failure;
  std::vector<std::size_t> for_memory;  // and the items the product code memory takes
  std::thread grouping([&] {
    try {
      declaration.positions = group_positions(items, header.dispatches(), declaration.totals, header.rules);
      stop = check_declaration(declaration.positions, declaration.totals, header.dispatches());
      if (!stop) for_memory = items_for_memory(items, header.dispatches());
    } catch (...) {
      grouping_failure = std::current_exception();
    }
  });
  bool written = false;
  {
    struct Joined {
      std::thread& thread;
      ~Joined() {
        if (thread.joinable()) thread.join();
      }
    } joined{grouping};
    DBSELECTAREA(kWorkTableArea);
    ORDLISTCLEAR();
    written = write_items(area(kWorkTableArea), items) &&
              DBCREATEINDEX(item_work_table(station()), item_work_key(std::string(1, header.type)));
    if (written) build_grouping_index(header);
  }
  if (grouping_failure) std::rethrow_exception(grouping_failure);
  if (stop) {
    // Nothing of this declaration is kept: the memory closes unchanged and
    // the work table is emptied of the items just written.
    close_area(kItemMemoryArea);
    DBSELECTAREA(kWorkTableArea);
    DBZAP();
    outcome.message = stop->message;
    return outcome;
  }
  if (!written) {
    // The memory closes unchanged; nothing of a short work table is filed.
    close_area(kItemMemoryArea);
    close_area(kWorkTableArea);
    outcome.message = "Problem z zapisem " + item_work_table(station());
    return outcome;
  }
  update_item_memory(area(kItemMemoryArea), items, for_memory);
  close_area(kItemMemoryArea);
  close_area(kWorkTableArea);
  const std::string table = declaration_table(station());
  if (!write_declaration_table(table, declaration.positions)) {
    outcome.message = "Problem z otwarciem " + table;
    return outcome;
  }
  set_totals_publics(declaration.totals);
  outcome.items = std::move(items);
  outcome.done = true;
  return outcome;
}

}  // namespace intra
