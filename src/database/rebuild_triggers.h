#pragma once
// When a table is rebuilt to its current structure (structure_rebuild.h):
// one test per table, read on the open old table, each written so that it
// can be checked condition by condition against the list of triggers in
// docs/formats/table_catalogue.md. A start argument beginning with "3"
// rebuilds every one of them except pk.
//
//   const TriggerInputs in = TriggerInputs::of_run();
//   if (as_rebuild_triggered(shape_of(area("as")), in)) rebuild_structure(...);
//
// `zo` has no rebuild trigger of its own: zo_upgrade_needed() is what the
// table opening asks to decide whether it needs the company lock.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/structure_conditions.h"
#include "storage/table.h"
#include "storage/work_area.h"

namespace intra {

// What the triggers look at in the old table: its fields and whether it
// holds any record (deleted ones count, as LASTREC does).
class TableShape {
 public:
  TableShape(std::vector<FieldSpec> fields, bool empty) : fields_(std::move(fields)), empty_(empty) {}

  bool empty() const { return empty_; }
  bool has(std::string_view field) const;  // any case
  // Width and decimals of a field; 0 for a missing one.
  int width(std::string_view field) const;
  int decimals(std::string_view field) const;
  // "narrower than": present and narrower (a missing field is not).
  bool narrower(std::string_view field, int width) const;
  // "missing or narrower than".
  bool missing_or_narrower(std::string_view field, int width) const;

 private:
  const FieldSpec* find(std::string_view field) const;

  std::vector<FieldSpec> fields_;
  bool empty_;
};

TableShape shape_of(WorkArea& open_table);

struct TriggerInputs {
  StructureConditions conditions;  // marker files and company-name switches
  std::string start_argument;      // WWW
  std::string period;              // firma->BMR, mm.yy

  // Markers by FILE_X, the names and period of the company record open as
  // "firma", the start argument WWW.
  static TriggerInputs of_run();
  // The start argument begins with "3".
  bool rebuild_all() const;
};

bool as_rebuild_triggered(const TableShape& t, const TriggerInputs& in);
bool dow_rebuild_triggered(const TableShape& t, const TriggerInputs& in);
bool dowod_rebuild_triggered(const TableShape& t, const TriggerInputs& in);
bool slow_rebuild_triggered(const TableShape& t, const TriggerInputs& in);
bool fa_n_rebuild_triggered(const TableShape& t, const TriggerInputs& in);
bool fa_nx_rebuild_triggered(const TableShape& t, const TriggerInputs& in);
bool pk_rebuild_triggered(const TableShape& t, const TriggerInputs& in);  // not by "3"

// The customers' register lacks something of its current structure (the
// start argument plays no part here).
bool zo_upgrade_needed(const TableShape& t, const TriggerInputs& in);

}  // namespace intra
