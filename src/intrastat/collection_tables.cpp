// Opening the collection's own tables: the product code memory, the work
// table, the reference code lists and another month's documents.
#include "intrastat/collection_tables.h"

#include "database/file_erase.h"
#include "database/net_use.h"
#include "database/structure_string.h"
#include "database/tworz.h"
#include "intrastat/item_table.h"
#include "runtime/public_variables.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kTries = 5;
constexpr char kBusy[] = "Problem z otwarciem ";
constexpr char kMissing[] = "Brak pliku ";
// The scratch copy of the product code memory during its upgrade, in the
// working directory.
constexpr char kUpgradeCopy[] = "xxx";

bool create_items_table(const std::string& file, int scratch_number,
                        const std::vector<FieldSpec>& fields = item_structure()) {
  return TWORZ(structure_string(file, fields), {}, scratch_number);
}

// Brings a memory without WAGA_OPA, or with figures narrower than N 10,0,
// to the present fields, keeping every
// record: copied out, created anew, appended back by field name. The copy
// stays behind when the new table cannot be opened, so nothing is lost.
std::string upgrade_item_memory() {
  if (!DBCOPY(kUpgradeCopy)) return kBusy + std::string(kItemMemory);
  DBCLOSEAREA();
  if (!create_items_table(kItemMemory, 1)) return kBusy + std::string(kItemMemory);
  if (!NET_USE(kItemMemory, "euro_as", true, kTries)) return kBusy + std::string(kItemMemory);
  if (!DBAPP(kUpgradeCopy)) return kBusy + std::string(kItemMemory);
  DBGOTOP();
  erase_unless_open(file_system(), std::string(kUpgradeCopy) + ".dbf");
  return {};
}

}  // namespace

std::string open_item_memory() {
  DBSELECTAREA(kItemMemoryArea);
  DBCLOSEAREA();
  if (!FILE_X(std::string(kItemMemory) + ".dbf") && !create_items_table(kItemMemory, 1)) {
    return kBusy + std::string(kItemMemory);
  }
  if (!NET_USE(kItemMemory, "euro_as", true, kTries)) return kBusy + std::string(kItemMemory);
  if (older_item_structure()) {
    std::string failure = upgrade_item_memory();
    if (!failure.empty()) return failure;
  }
  if (!DBCREATEINDEX(kItemMemory, kItemMemoryKey)) return kBusy + std::string(kItemMemory);
  return {};
}

std::string open_item_memory_to_read() {
  DBSELECTAREA(kItemMemoryArea);
  DBCLOSEAREA();
  if (!FILE_X(std::string(kItemMemory) + ".dbf")) return {};
  if (!NET_USE(kItemMemory, "euro_as", true, kTries)) return kBusy + std::string(kItemMemory);
  if (!DBCREATEINDEX(kItemMemory, kItemMemoryKey)) return kBusy + std::string(kItemMemory);
  return {};
}

std::string open_work_table(long station, const std::string& declaration_type, DeclarationRules rules) {
  const std::string file = item_work_table(station);
  DBSELECTAREA(kWorkTableArea);
  DBCLOSEAREA();
  if (!create_items_table(file, static_cast<int>(station), work_structure())) return kBusy + file;
  if (!NET_USE(file, "euro", true, kTries)) return kBusy + file;
  if (!DBCREATEINDEX(file, item_work_key(declaration_type, rules))) return kBusy + file;
  return {};
}

std::string open_reference_list(int area_number, const std::string& file, const std::string& alias,
                                const std::string& key) {
  DBSELECTAREA(area_number);
  DBCLOSEAREA();
  if (!FILE_X(file + ".dbf")) return kMissing + file + ".dbf";
  if (NET_USE(file, alias, true, kTries) && DBCREATEINDEX(file, key)) return {};
  // Another station holds the list: read it shared through the index the
  // first run built (lists are never written, so that index is current).
  DBCLOSEAREA();
  if (!FILE_X(file + ".ntx")) return kBusy + file;
  if (!NET_USE(file, alias, false, kTries) || !ORDLISTADD(file)) return kBusy + file;
  return {};
}

std::string open_other_month(const std::string& month) {
  const std::string headers = month + "\\dowod";
  const std::string lines = month + "\\dow";
  const std::string first_index = month + "\\dowod1";
  const std::string second_index = month + "\\dowod2";
  publics().set("DBF", Value(headers));
  publics().set("NTX1", Value(first_index));
  publics().set("NTX2", Value(second_index));

  DBSELECTAREA(kOtherHeadersArea);
  DBCLOSEAREA();
  DBSELECTAREA(kOtherLinesArea);
  DBCLOSEAREA();

  DBSELECTAREA(kOtherHeadersArea);
  if (!FILE_X(headers + ".dbf")) return kMissing + headers;
  // A header table without its index files could not be searched by
  // document; it is reported under the index's own name.
  if (!FILE_X(first_index + ".ntx")) return kMissing + first_index;
  if (!FILE_X(second_index + ".ntx")) return kMissing + second_index;
  if (!NET_USE(headers, "dowodx", false, kTries)) return kBusy + headers;
  if (!ORDLISTADD(first_index) || !ORDLISTADD(second_index)) return kBusy + headers;

  publics().set("DBF", Value(lines));
  DBSELECTAREA(kOtherLinesArea);
  if (!FILE_X(lines + ".dbf")) return kMissing + lines;
  if (!NET_USE(lines, "dowx", false, kTries)) return kBusy + lines;
  return {};
}

}  // namespace intra
