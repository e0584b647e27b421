// Steps 10 and 11: the customer transfer from zoo.dbf into `zo` (name 1
// "KLAMORA") and the merge of the discount table hlp\rabat, which keeps
// the first record of every customer, warehouse and item.
#include <cctype>

#include "database/aux_common.h"
#include "database/auxiliary_indexes.h"
#include "database/auxiliary_steps.h"
#include "database/record_locks.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

bool seven_digits(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.size() != 7) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The character fields of `zo` that `zoo` has as well.
std::vector<std::string> shared_text_fields(WorkArea& zo, WorkArea& zoo) {
  std::vector<std::string> names;
  for (const auto& f : zo.field_list()) {
    if (f.type == 'C' && zoo.field_pos(f.name) > 0) names.push_back(f.name);
  }
  return names;
}

void transfer_customers() {
  if (!aux::open_in_area(93, "zoo", "zoo", false, 20)) return;  // busy: skipped
  WorkArea& zoo = area(93);
  WorkArea& zo = area("zo");
  const auto fields = shared_text_fields(zo, zoo);
  const std::uint32_t total = LASTREC();
  for (DBGOTOP(); !zoo.eof(); zoo.skip()) {
    aux::show_progress(zoo.recno(), total);
    const Value odb = zoo.get("ODB");
    if (!seven_digits(odb.text())) continue;
    DBSELECTAREA("zo");
    DBSEEK(odb);
    if (!FOUND() && ADD_REC(10)) {
      for (const auto& name : fields) FIELDPUT(name, zoo.get(name));
      DBUNLOCK();
    }
    DBSELECTAREA(93);
  }
  DBCLOSEAREA();
  aux::erase("zoo_.dbf");
  file_system().rename("zoo.dbf", "zoo_.dbf");
}

}  // namespace

void customer_transfer() {
  if (!aux::structure_conditions().name1_has("KLAMORA") || !FILE_X("ZOO.DBF") || SELECT("zo") == 0) return;
  const int selected = SELECT();
  const std::uint32_t record = area("zo").recno();
  OKNO_(std::string(7, '\xFF') + "Aktualizuje klientow zoo.dbf", "");
  transfer_customers();
  DBSELECTAREA("zo");
  DBGOTO(record);
  DBSELECTAREA(selected);
}

void discount_table_merge() {
  if (!aux::start_argument_is("3") || !FILE_X("HLP\\RABAT.DBF")) return;
  aux::close_area(88);
  if (!aux::open_in_area(88, "hlp\\rabat", "cBieg", true, 1)) return;  // busy: skipped
  if (aux::has_field("ODB") && aux::has_field("MAG") && aux::has_field("INDEKS")) {
    if (FILE_X("CBIEG.MAG")) {
      DBGOTOP();
      if (!EOF_() && FIELDGET("MAG").text() != "1") DBEVAL([] { FIELDPUT("MAG", Value("1")); });
    }
    const AuxiliaryIndex index = rabat_index();
    DBCREATEINDEX(index.file, index.key);
    // Nothing summed: the first record of every key is kept.
    const bool totalled = DBTOTAL("hlp\\rabat_", "odb+mag+indeks", {});
    DBCLOSEAREA();
    if (totalled && aux::erase("hlp\\rabat.dbf") && file_system().rename("hlp\\rabat_.dbf", "hlp\\rabat.dbf") &&
        aux::open_in_area(88, "hlp\\rabat", "cBieg", true, 1)) {
      DBCREATEINDEX(index.file, index.key);
    }
  }
  aux::close_area(88);
}

}  // namespace intra
