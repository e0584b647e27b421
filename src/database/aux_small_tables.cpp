// Steps 4 to 7: the packaging table, the barcode register, the exchange
// rates and the daily supplier list, each made when its switch asks for it,
// upgraded when it lacks its newer fields, and indexed.
#include "database/aux_common.h"
#include "database/auxiliary_indexes.h"
#include "database/auxiliary_steps.h"
#include "database/structures.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Shows the message and gives false, which by the steps' contract ends the run.
bool unavailable(const std::string& message) {
  OKNO_(message);
  return false;
}

}  // namespace

bool packaging() {
  const bool forced = FILE_X("OPAK_FO.TXT");
  // Skipped unless forced, opak.ntx is missing, or the start argument is "3".
  if (!forced && FILE_X("opak.ntx") && !aux::start_argument_is("3")) return true;
  aux::close_area(19);
  // A missing table or a failed open skips the step with true.
  if (!FILE_X("OPAK.DBF") || !aux::open_in_area(19, "opak", "opak", true, 20)) return true;  // busy: skipped
  // Rebuilt when X is missing, or when forced and MAG_OPA is missing. After a rebuild, every
  // record's X is set to "X".
  if (!aux::has_field("X") || (forced && !aux::has_field("MAG_OPA"))) {
    if (!aux::rebuild_auxiliary_table("opak", opak_structure, 20)) return unavailable("Plik opak niedostepny");
    DBEVAL([] { FIELDPUT("X", Value("X")); });
  }
  build_and_attach({opak_index()});
  aux::close_area(19);
  // Area 22 is closed here too, and barcode_register closes it again before its own open.
  aux::close_area(22);
  return true;
}

bool barcode_register() {
  aux::close_area(22);
  // Marker AS_ZB.TXT creates the register when its table is missing.
  if (FILE_X("AS_ZB.TXT") && !FILE_X("AS_ZB.DBF")) aux::create_table("as_zb", as_zb_structure);
  if (!FILE_X("AS_ZB.DBF")) return true;
  if (!aux::open_in_area(22, "as_zb", "as_zb", true, 1)) return unavailable("Plik as_zb.dbf niedostepny");
  const int width = aux::structure_conditions().barcode_width();
  // Only with start argument "3": rebuilt when either barcode field's width differs from the width
  // the structure conditions give.
  if (aux::start_argument_is("3") && (aux::field_width("KOD13DISP") != width || aux::field_width("KOD13") != width)) {
    if (!aux::rebuild_auxiliary_table("as_zb", as_zb_structure, 20)) return unavailable("Plik as_zb.dbf niedostepny");
  }
  build_and_attach({as_zb_index(), as_zb2_index()});
  DBCLOSEAREA();
  return true;
}

bool exchange_rates() {
  aux::close_area(32);
  // The rates table is created when WAL.TXT exists or name 1 contains TRIVONA.
  if ((FILE_X("WAL.TXT") || aux::structure_conditions().name1_has("TRIVONA")) && !FILE_X("WAL.DBF")) {
    aux::create_table("wal", wal_structure);
  }
  if (!FILE_X("WAL.DBF")) return true;
  if (!aux::open_in_area(32, "wal", "wal", true, 1)) return unavailable("Plik wal.dbf niedostepny");
  // Two orders are attached, and the first, by currency, controls.
  build_and_attach({wal_index(), wal2_index()});
  DBCLOSEAREA();
  return true;
}

bool supplier_list() {
  aux::close_area(232);
  if (FILE_X("DOSTAWCY.XXX") && !FILE_X("DOSTAWCY.DBF")) aux::create_table("dostawcy", dostawcy_structure);
  if (!FILE_X("DOSTAWCY.DBF")) return true;
  if (!aux::open_in_area(232, "dostawcy", "dostawcy", true, 1)) return unavailable("Plik dostawcy.dbf niedostepny");
  // Upgraded when WIEPRZOWE is narrower than 100 or INDYCZE is missing.
  if (aux::field_width("WIEPRZOWE") < 100 || !aux::has_field("INDYCZE")) {
    if (!aux::rebuild_auxiliary_table("dostawcy", dostawcy_structure, 1)) {
      return unavailable("Plik dostawcy.dbf niedostepny");
    }
  }
  build_and_attach({dostawcy_index()});
  DBCLOSEAREA();
  return true;
}

}  // namespace intra
