// Step 9 of the rebuild run: the stock table `as` taken in, brought to its
// structure, cleaned, optionally totalled, indexed, and freed of duplicate
// records.
#include <string>
#include <vector>

#include "database/index_catalogue.h"
#include "database/init_ntx_duplicates.h"
#include "database/init_ntx_replacements.h"
#include "database/init_ntx_steps.h"
#include "database/rebuild_triggers.h"
#include "database/structures.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kStockArea = 2;

// The unit-weight fields are switched on by gram.jm, a copy of the
// parameter file, once the stock table had them or the company needs them;
// GRAM.--- switches them off again.
void switch_unit_weights(const StructureConditions& c) {
  const bool wanted = has_field("TOW_JM") || (c.name1_has("KLAMORA") && c.name1_has("O.O"));
  if (wanted && !FILE_X("gram.jm")) file_system().copy("parametr.mem", "gram.jm");
  if (FILE_X("GRAM.---")) erase_file("gram.jm");
}

void clean_stock_records(bool new_data_ini) {
  const Value today(run_today());
  const bool has_offer = has_field("OFERTA");
  for_each_record([&] {
    if (new_data_ini) put_if_changed("DATA_INI", today);
    put_if_changed("REZERWA", Value(0.0));
    put_if_changed("REZERWA0", Value(0.0));
    trim_leading("MAG");
    trim_leading("INDEKS");
    trim_leading("KOD13");
    if (has_offer) put_if_changed("OFERTA", Value(" "));
  });
}

// With the start argument "3": one record per MAG + INDEKS, the quantities
// summed, in place of the table (HH\ass renamed to HH\as).
bool total_stock(const RebuildRun& run, const std::string& path) {
  std::vector<std::string> summed{"n_bo_i", "n_bo_w", "n_p_i", "n_r_i", "b_bo_i", "b_bo_w", "b_p_i", "b_r_i"};
  if (has_field("B_R_I_SD")) summed.push_back("b_r_i_sd");
  summed.push_back("ilosc");
  const std::string total = run.path("ass");
  if (!DBTOTAL(total, kStockKey, summed)) return true;  // the table is as it was
  DBCLOSEAREA();
  FileSystem& fs = file_system();
  fs.remove(path + ".dbf");
  fs.rename(total + ".dbf", path + ".dbf");
  if (!open_exclusive(kStockArea, path, "as", 20)) return false;
  return build_index({path, kStockKey});
}

}  // namespace

bool rebuild_stock(RebuildRun& run) {
  const std::string path = run.path("as");
  take_in_note_copy("NOTE\\as", path, "_as_", kStockArea);
  ZMIEN_ZBIOR(run.hh, "AS");
  if (!open_exclusive_or_report(kStockArea, path, "as")) return false;

  const bool had_data_ini = has_field("DATA_INI");
  if (as_rebuild_triggered(shape_of(area(kStockArea)), TriggerInputs::of_run())) {
    switch_unit_weights(run.conditions());
    rebuild_in_run(kStockArea, "as", path, as_structure, RebuildVariant::Stock, true);
  }
  DBSELECTAREA(kStockArea);
  clean_stock_records(has_field("DATA_INI") && !had_data_ini);

  if (!build_index({path, kStockKey})) return false;
  if (run.argument_is("3") && !total_stock(run, path)) return false;
  const StructureConditions c = run.conditions();
  build_optional_stock_indexes(run.hh, c);
  ORDSETFOCUS(1);
  if (has_field("KOD13")) AS_DUBLOWANE();
  return true;
}

}  // namespace intra
