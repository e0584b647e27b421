// Step 14: the consignment notes cmr (marker CMR.TXT) and the label texts
// zebra (marker ZEBRA.TXT), made when missing, upgraded when they lack
// their newer fields, and indexed; their directories made either way.
#include <functional>

#include "database/aux_common.h"
#include "database/auxiliary_indexes.h"
#include "database/auxiliary_steps.h"
#include "database/structures.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

struct LabelTable {
  const char* marker;
  const char* name;
  int area;
  StructureFunction structure;
  std::function<bool()> outdated;
  std::function<void()> build_indexes;
  const char* busy_message;
  const char* directory;
};

void keep_in_order(const LabelTable& t) {
  if (!FILE_X(t.marker)) return;
  aux::close_area(t.area);
  if (!FILE_X(std::string(t.name) + ".DBF")) aux::create_table(t.name, t.structure);
  if (aux::open_in_area(t.area, t.name, t.name, true, 1)) {
    // A new table that cannot be opened ends the program in the rebuild.
    if (!t.outdated() || aux::rebuild_auxiliary_table(t.name, t.structure, 1)) t.build_indexes();
    DBCLOSEAREA();
  } else {
    OKNO_(t.busy_message);
  }
  file_system().make_directory(t.directory);
}

}  // namespace

void consignment_notes_and_labels() {
  keep_in_order({"CMR.TXT", "cmr", 130, cmr_structure,
                 [] { return !aux::has_field("P18_1") || !aux::has_field("P11_01"); },
                 [] { build_and_attach({cmr_rd_index(), cmr_odb_index()}); }, "Plik CMR.DBF niedostepny", "CMR"});
  keep_in_order({"ZEBRA.TXT", "zebra", 140, zebra_structure,
                 [] {
                   return !aux::has_field("P01_1") || !aux::has_field("JEZYK") || !aux::has_field("SZYLD2") ||
                          aux::field_width("P01_1") < 60;
                 },
                 [] { build_and_attach({zebra_index()}); }, "Plik ZEBRA.DBF niedostepny", "ZEBRA"});
}

}  // namespace intra
