#include "intrastat/declaration_tables.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "database/file_erase.h"
#include "database/net_use.h"
#include "intrastat/group.h"
#include "intrastat/grouping.h"
#include "intrastat/item_table.h"
#include "storage/field_codec.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kOpenTries = 5;

double as_number(std::int64_t value) { return static_cast<double>(value); }

// The item's fields by name, as the item structure has them: each a text,
// a whole number or a number of the Item.
struct ItemField {
  const char* name;
  std::string Item::*text = nullptr;
  std::int64_t Item::*whole = nullptr;
  double Item::*number = nullptr;
};
const ItemField kItemFields[] = {
    {"MAG", &Item::mag},
    {"INDEKS", &Item::indeks},
    {"NAZWA", &Item::name},
    {"KODTOWARU", &Item::commodity_code},
    {"MASA", nullptr, &Item::mass},
    {"ILOSC", nullptr, &Item::quantity},
    {"WARTOSC", nullptr, &Item::value},
    {"KODKRAJU_W", &Item::partner_country},
    {"KODKRAJU_P", &Item::origin_country},
    {"KODRODZ_TR", &Item::transaction_nature},
    {"OP", nullptr, nullptr, &Item::package_size},
    {"WAGA", nullptr, nullptr, &Item::weight},
    {"WAGA_OPA", &Item::weight_flag},
    {"ID_KONTR", &Item::partner_id},
};

Value value_of(const Item& item, const ItemField& field) {
  if (field.text != nullptr) return Value(item.*field.text);
  if (field.whole != nullptr) return Value(as_number(item.*field.whole));
  return Value(item.*field.number);
}

// Positions of the item fields in one table (0 where it lacks one).
std::vector<int> positions_in(WorkArea& table) {
  std::vector<int> out;
  for (const ItemField& field : kItemFields) out.push_back(table.field_pos(field.name));
  return out;
}

// False when a field could not be stored (the engine has reported it).
bool put_fields(WorkArea& table, const std::vector<int>& at, const Item& item) {
  for (std::size_t i = 0; i < std::size(kItemFields); ++i) {
    if (at[i] > 0 && !table.put(at[i], value_of(item, kItemFields[i]))) return false;
  }
  return true;
}

}  // namespace

namespace {

// Items as whole records of one table: each field of the item structure
// the table has, encoded as an assignment would store it.
class ItemRecords {
 public:
  explicit ItemRecords(WorkArea& table)
      : fields_(table.table().fields()), at_(positions_in(table)),
        blank_(static_cast<std::size_t>(table.table().record_length()), ' ') {
    for (const FieldDescriptor& f : fields_) blank_field(f, blank_.data() + f.offset);
  }

  const std::vector<int>& positions() const { return at_; }
  const std::string& blank() const { return blank_; }

  // The item's fields into `record` (a record of the table); false when a
  // field does not take its value as it is. The caller then assigns the
  // fields one by one, so that the engine reports what does not fit.
  bool fill(const Item& item, char* record) const {
    for (std::size_t i = 0; i < std::size(kItemFields); ++i) {
      if (at_[i] <= 0) continue;
      const ItemField& field = kItemFields[i];
      const FieldDescriptor& f = fields_[static_cast<std::size_t>(at_[i] - 1)];
      char* out = record + f.offset;
      const EncodeResult result =
          field.text != nullptr    ? encode_text(f, item.*field.text, out)
          : field.whole != nullptr ? encode_number(f, as_number(item.*field.whole), out)
                                   : encode_number(f, item.*field.number, out);
      if (result != EncodeResult::Ok) return false;
    }
    return true;
  }

 private:
  const std::vector<FieldDescriptor>& fields_;
  std::vector<int> at_;
  std::string blank_;
};

}  // namespace

bool write_items(WorkArea& table, const std::vector<Item>& items) {
  if (items.empty()) return true;
  // The records are made whole here and go in in batches: a table used
  // alone and without indexes then takes each batch in one write.
  const ItemRecords records(table);
  const std::size_t length = records.blank().size();
  constexpr std::size_t kBatchRecords = 512;
  std::string batch;
  batch.reserve(kBatchRecords * length);
  for (const Item& item : items) {
    const std::size_t start = batch.size();
    batch += records.blank();
    if (!records.fill(item, batch.data() + start)) {
      batch.resize(start);
      if (!table.append_records(batch)) return false;
      batch.clear();
      // The table is short when this fails.
      if (!table.append() || !put_fields(table, records.positions(), item)) return false;
      continue;
    }
    if (batch.size() >= kBatchRecords * length) {
      if (!table.append_records(batch)) return false;
      batch.clear();
    }
  }
  if (!batch.empty() && !table.append_records(batch)) return false;
  // The last records reach the file only here: a full disk shows now.
  return table.commit();
}

std::vector<std::size_t> items_for_memory(const std::vector<Item>& items, bool dispatches) {
  // Copied one after another in key order, the items of a product would
  // leave the last one's data: of each product only the item of the
  // greatest key (of equal keys the later one) is written, the products in
  // key order.
  // (The items of one product share MAG + INDEKS, so their keys compare
  // as their countries do.)
  const auto country = [&](std::size_t i) -> const std::string& {
    return dispatches ? items[i].partner_country : items[i].origin_country;
  };
  struct Chosen {
    std::size_t item;
    std::string country;  // its country, kept here so that no other item is read again
  };
  std::unordered_map<std::string, Chosen> last;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto [at, added] = last.try_emplace(items[i].mag + items[i].indeks, Chosen{i, country(i)});
    if (!added && country(i) >= at->second.country) at->second = Chosen{i, country(i)};
  }
  std::vector<std::pair<std::string, std::size_t>> order;  // key, item
  order.reserve(last.size());
  for (const auto& [product, chosen] : last) order.emplace_back(items[chosen.item].key(dispatches), chosen.item);
  std::sort(order.begin(), order.end());
  std::vector<std::size_t> chosen;
  chosen.reserve(order.size());
  for (const auto& [key, item] : order) chosen.push_back(item);
  return chosen;
}

void update_item_memory(WorkArea& memory, const std::vector<Item>& items, bool dispatches) {
  if (items.empty() || !memory.used()) return;
  update_item_memory(memory, items, items_for_memory(items, dispatches));
}

void update_item_memory(WorkArea& memory, const std::vector<Item>& items, const std::vector<std::size_t>& chosen) {
  if (items.empty() || !memory.used()) return;
  // The memory's records by MAG + INDEKS: a search on its index finds the
  // first of equal keys, the one of the lowest record number. Their bytes
  // are kept for the rewrite.
  const int mag = memory.field_pos("MAG"), indeks = memory.field_pos("INDEKS");
  struct Known {
    std::uint32_t recno;
    std::string bytes;  // empty when the record could not be read whole
  };
  std::unordered_map<std::string, Known> records;
  const ItemRecords made(memory);
  memory.clear_indexes();
  for (memory.go_top(); !memory.eof(); memory.skip()) {
    auto [at, added] = records.try_emplace(memory.get(mag).text() + memory.get(indeks).text());
    if (!added) continue;
    at->second.recno = memory.recno();
    std::string_view bytes;
    if (memory.table().record_bytes(bytes) && bytes.size() == made.blank().size()) at->second.bytes = bytes;
  }

  // Known products are rewritten in place, runs of neighbouring records in
  // one go; new ones are appended together at the end, in the same order.
  std::string run, appended;
  std::uint32_t run_first = 0;
  auto write_run = [&] {
    const bool ok = run.empty() || memory.put_records(run_first, run);  // a failure has been reported
    run.clear();
    return ok;
  };
  for (const std::size_t i : chosen) {
    const Item& item = items[i];
    const auto found = records.find(item.mag + item.indeks);
    if (found == records.end()) {
      const std::size_t start = appended.size();
      appended += made.blank();
      if (made.fill(item, appended.data() + start)) continue;
      appended.resize(start);
      if (!write_run() || !memory.append_records(appended) || !memory.append()) return;
      appended.clear();
      put_fields(memory, made.positions(), item);
      continue;
    }
    Known& known = found->second;
    if (!known.bytes.empty() && made.fill(item, known.bytes.data())) {
      if (!run.empty() && run_first + run.size() / known.bytes.size() != known.recno && !write_run()) return;
      if (run.empty()) run_first = known.recno;
      run += known.bytes;
      continue;
    }
    if (!write_run() || !memory.go_to(known.recno)) return;  // the engine has reported it
    put_fields(memory, made.positions(), item);
  }
  if (!write_run()) return;
  if (!appended.empty() && !memory.append_records(appended)) return;
  // Its index follows the records again.
  memory.create_index(kItemMemory, kItemMemoryKey);
}

CodeList read_code_list(WorkArea& list, const char* field) {
  std::vector<std::string> keys;
  if (list.used()) {
    const int pos = list.field_pos(field);
    if (pos > 0) {
      for (list.go_top(); !list.eof(); list.skip()) keys.push_back(list.get(pos).text());
    }
  }
  return CodeList(std::move(keys));
}

bool write_declaration_table(const std::string& name, const std::vector<Position>& positions) {
  DBSELECTAREA(kDeclarationArea);
  DBCLOSEAREA();
  if (!DBCREATE(name, work_structure()) || !NET_USE(name, "euro", true, kOpenTries)) return false;
  std::vector<Item> records;
  records.reserve(positions.size());
  for (const Position& position : positions) records.push_back(item_of(position));
  if (!write_items(area(kDeclarationArea), records)) {
    // A table short of positions must never be taken for the declaration.
    DBCLOSEAREA();
    erase_unless_open(file_system(), name + ".dbf");
    return false;
  }
  DBGOTOP();
  return true;
}

}  // namespace intra
