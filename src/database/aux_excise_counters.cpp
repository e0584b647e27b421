// Step 15: the excise document counters HH\AKC, marker AKCYZANR.TXT. The
// rebuild makes the table when missing, upgrades it when it lacks R_DATA
// (or on request, start argument "3") and builds its index; the table
// opening keeps it open shared in area 60.
#include "database/aux_common.h"
#include "database/auxiliary_indexes.h"
#include "database/auxiliary_steps.h"
#include "database/structure_string.h"
#include "database/structures.h"
#include "database/tworz.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kArea = 60;

std::string counters_path() { return aux::month_directory() + "\\AKC"; }

bool create_counters(const std::string& path) {
  return TWORZ(structure_string(path, akc_structure(aux::structure_conditions())));
}

// The table made anew with its records carried over through AKC_.DBF. A
// left-over AKC_.DBF (an earlier upgrade that could not reopen) still holds
// data, so the upgrade is not tried then.
void upgrade_counters(const std::string& path) {
  const std::string kept = path + "_";
  DBCLOSEAREA();
  if (FILE_X(kept + ".DBF") || !file_system().rename(path + ".DBF", kept + ".DBF")) {
    aux::open_in_area(kArea, path, "akc", true, 5);
    return;
  }
  if (!create_counters(path) || !aux::open_in_area(kArea, path, "akc", true, 5)) return;  // data stay in AKC_
  DBAPP(kept);
  aux::erase(kept + ".DBF");
}

}  // namespace

void excise_counters_at_rebuild() {
  if (!FILE_X("AKCYZANR.TXT")) return;
  const std::string path = counters_path();
  DBSELECTAREA(kArea);
  DBCLOSEAREA();
  if (!FILE_X(path + ".DBF")) create_counters(path);
  if (!aux::open_in_area(kArea, path, "akc", true, 5)) return;  // busy: skipped without a word
  if (!aux::has_field("R_DATA") || aux::start_argument_is("3")) upgrade_counters(path);
  if (USED()) build_and_attach({excise_counters_index(aux::month_directory())});
  DBCLOSEAREA();
}

bool open_excise_counters() {
  if (!FILE_X("AKCYZANR.TXT")) return true;
  const std::string path = counters_path();
  DBSELECTAREA(kArea);
  if (USED() && ALIAS() == "AKC") {
    ORDLISTCLEAR();
    ORDLISTADD(path);
    DBGOTOP();
    return true;
  }
  DBCLOSEAREA();
  if (!FILE_X(path + ".NTX")) excise_counters_at_rebuild();
  if (!aux::open_in_area(kArea, path, "akc", false, 1)) {
    OKNO_("akc - mam problemy z wejsciem", "");
    return false;
  }
  ORDLISTADD(path);
  DBGOTOP();
  return true;
}

}  // namespace intra
