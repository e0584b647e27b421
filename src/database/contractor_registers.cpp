/*
 * Opens the five contractor registers in order and decides for each whether it is rebuilt to its
 * current structure. Only zo's shape can take the company lock, and zo comes first, so once the
 * lock is held every register is rebuilt. Each rebuild's index step uses the catalogue indexes and
 * the month directory read when it runs. The lock is given back on every path that returns.
 */
#include "database/contractor_registers.h"

#include <string>

#include "database/company_lock.h"
#include "database/index_catalogue.h"
#include "database/rebuild_triggers.h"
#include "database/structure_rebuild.h"
#include "database/structures.h"
#include "database/table_catalogue.h"
#include "runtime/public_variables.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

struct Register {
  const CatalogueTable& table;
  StructureFunction structure;
  // True for zo, zd and zp, whose rebuilds merge the second copy.
  bool merges_second_copy;
};

// Rebuilds the register open in its area; the new one is open shared.
bool rebuild(const Register& r) {
  StructureRebuild rebuild;
  rebuild.area = r.table.area;
  rebuild.alias = r.table.alias;
  rebuild.path = table_path(r.table);
  rebuild.structure = r.structure;
  rebuild.merge_second_copy = r.merges_second_copy;
  const std::string alias = r.table.alias;
  // The alias is captured by value, and HH is read only when the rebuild builds its indexes.
  rebuild.build_indexes = [alias] {
    return build_catalogue_indexes(alias, publics().text("HH"), run_structure_conditions());
  };
  return rebuild_structure(rebuild);
}

bool nodb2_wanted_in(const TableShape& zo) {
  return run_structure_conditions().marker("NODB2.TXT") && !zo.has("NODB2");
}

}  // namespace

bool open_contractor_registers() {
  const Register registers[] = {
      {catalogue::kCustomers, zo_structure, true},     {catalogue::kSuppliers, zd_structure, true},
      {catalogue::kContractorsP, zp_structure, true},  {catalogue::kContractorsF, zf_structure, false},
      {catalogue::kContractorsN, zn_structure, false},
  };
  const TriggerInputs in = TriggerInputs::of_run();
  CompanyLock lock;
  for (const Register& r : registers) {
    if (!open_catalogue_table(r.table)) {
      // A failed open partway through still gives firma back to shared before ending.
      lock.give_back();
      return false;
    }
    // A full rebuild requested for the run rebuilds every register.
    bool upgrade = in.rebuild_all();
    if (&r.table == &catalogue::kCustomers) {
      const TableShape zo = shape_of(area(r.table.area));
      // The lock can only be taken here, on zo. Every register after it then sees lock.held().
      if (zo_upgrade_needed(zo, in)) lock.take();
      upgrade = upgrade || nodb2_wanted_in(zo);
    }
    upgrade = upgrade || lock.held();
    // A rebuild that could not even copy the records leaves the old table
    // open as it was; the opening goes on with it.
    if (upgrade) rebuild(r);
    // Indexes are attached whether or not the register was rebuilt, and whether the rebuild
    // succeeded.
    attach_table_indexes(r.table);
  }
  lock.give_back();
  return true;
}

}  // namespace intra
