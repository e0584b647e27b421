// Steps 8 and 9: the foreign item names (as_ex0 with its languages, as_ex)
// and the batches partia20, emptied when nothing in them is visible and
// packed on the 2nd and 3rd of the month or on request (PACK20.TXT).
#include "database/aux_common.h"
#include "database/auxiliary_indexes.h"
#include "database/auxiliary_steps.h"
#include "database/structures.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

void languages() {
  aux::close_area(126);
  if (!FILE_X("AS_EX0.DBF")) aux::create_table("as_ex0", as_ex0_structure);
  if (!aux::open_in_area(126, "as_ex0", "as_ex0", true, 1)) {
    OKNO_("Ktos uzywa AS_EX0.DBF");
    return;
  }
  if (LASTREC() == 0) {
    for (const char* language : {"A", "F", "N", "S"}) {
      if (DBAPPEND()) FIELDPUT("JEZYK", Value(language));
    }
  }
  build_and_attach({as_ex0_index()});
  DBCLOSEAREA();
}

void names() {
  aux::close_area(125);
  if (!FILE_X("AS_EX.DBF")) aux::create_table("as_ex", as_ex_structure);
  if (!aux::open_in_area(125, "as_ex", "as_ex", true, 1)) {
    OKNO_("Ktos uzywa AS_EX.DBF");
    return;
  }
  if (LASTREC() > 0 && !aux::has_field("JEZYK")) {
    if (!aux::rebuild_auxiliary_table("as_ex", as_ex_structure, 20)) return;
    DBEVAL([] {
      FIELDPUT("JEZYK", Value("A"));
      FIELDPUT("MAG", Value("1"));
    });
  }
  build_and_attach({as_ex_index()});
  DBCLOSEAREA();
}

}  // namespace

bool foreign_names() {
  if (!FILE_X("AS_EX.TXT")) return true;
  languages();
  names();
  return true;
}

void batches() {
  if (!FILE_X("PARTIA20.TXT")) return;
  aux::close_area(202);
  if (!FILE_X("PARTIA20.DBF")) aux::create_table("partia20", partia20_structure);
  if (!aux::open_in_area(202, "partia20", "partia20", true, 1)) {
    OKNO_("Ktos uzywa PARTIA20.DBF");
    return;
  }
  if (LASTREC() > 0) {
    DBGOTOP();
    if (EOF_()) DBZAP();  // every record marked deleted
  }
  const int day = aux::today().day();
  const bool requested = FILE_X("PACK20.TXT");
  if (day == 2 || day == 3 || requested) {
    DBEVAL([] { DBDELETE(); }, [] { return aux::trimmed(FIELDGET("MAG").text()).empty(); });
    DBPACK();
    if (requested) {  // one pack per marker
      aux::erase("pack20.tx");
      file_system().rename("pack20.txt", "pack20.tx");
    }
  }
  build_and_attach({partia20_index(), partia21_index()});
  DBCLOSEAREA();
}

}  // namespace intra
