// Step 11 of the rebuild run: the contractor registers zo, zd, zp, zf and
// zn trimmed and indexed, the waiter tables of a restaurant, and with the
// start argument "3" each register totalled by contractor.
#include <string>
#include <vector>

#include "database/index_catalogue.h"
#include "database/init_ntx_replacements.h"
#include "database/init_ntx_steps.h"
#include "runtime/ascii_case.h"
#include "screen/text_helpers.h"
#include "storage/file_system.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kCustomersArea = 3;

struct Register {
  const char* alias;
  int area;
};
const Register kOtherRegisters[] = {{"zd", 103}, {"zp", 104}, {"zf", 203}};

Value empty_like(const Value& v) {
  if (v.is_date()) return Value(Date());
  if (v.is_number()) return Value(0.0);
  if (v.is_logical()) return Value(false);
  return Value("");
}

// The register replaced by its totals by ODB: HH\zo into HH\zoo and so on
// (the name and its second letter), then reopened under its alias with one
// try and indexed again. False, after "Plik ... niedostepny", when it
// cannot be reopened: its file has been replaced, so the run stops rather
// than go on with a register it cannot index.
bool total_register(const RebuildRun& run, std::string_view alias, int area_number) {
  const std::string name(alias);
  const std::string path = run.path(name);
  const std::string total = run.path(name + name.substr(1, 1));
  std::vector<std::string> summed;
  for (const char* f : {"bown", "boma", "obnawn", "obnama", "obwn", "obma"})
    if (has_field(f)) summed.push_back(f);
  ORDSETFOCUS(1);
  if (!DBTOTAL(total, "odb", summed)) return true;  // the register is as it was
  DBCLOSEAREA();
  FileSystem& fs = file_system();
  fs.remove(path + ".dbf");
  fs.rename(total + ".dbf", path + ".dbf");
  if (!open_exclusive_or_report(area_number, path, name, 1)) return false;
  const StructureConditions c = run.conditions();
  return build_catalogue_indexes(name, run.hh, c);
}

// A register other than zo: trimmed, indexed and totalled.
bool rebuild_register(const RebuildRun& run, const Register& r) {
  ZMIEN_ZBIOR(run.hh, upper_ascii(r.alias));
  const std::string path = run.path(r.alias);
  if (!open_exclusive(r.area, path, r.alias)) return true;  // skipped, as it was
  for_each_record([] { trim_leading("ODB"); });
  const StructureConditions c = run.conditions();
  build_catalogue_indexes(r.alias, run.hh, c);
  return !run.argument_is("3") || total_register(run, r.alias, r.area);
}

}  // namespace

bool rebuild_customer_register(RebuildRun& run) {
  const std::string path = run.path("zo");
  take_in_note_copy("NOTE\\zo", path, "_zo_", kCustomersArea);
  ZMIEN_ZBIOR(run.hh, "ZO");
  if (!open_exclusive(kCustomersArea, path, "zo")) return true;  // 11.1 to 11.3 skipped
  const bool has_date = has_field("R_DATA");
  for_each_record([&] {
    trim_leading("ODB");
    if (has_date) put_if_changed("R_DATA", empty_like(FIELDGET("R_DATA")));
  });
  const StructureConditions c = run.conditions();
  build_catalogue_indexes("zo", run.hh, c);
  if (run.argument_is("3") && !total_register(run, "zo", kCustomersArea)) return false;
  DBSELECTAREA(kCustomersArea);
  attach_catalogue_indexes("zo", run.hh, c);
  if (c.marker("KELNER.TXT")) add_waiter_tables();
  return true;
}

void add_waiter_tables() {
  if (DBSEEK(Value("STOL01  "))) return;
  for (long n = 1; n <= 99; ++n) {
    const std::string odb = "STOL" + STR2(n) + "  ";
    if (DBSEEK(Value(odb))) continue;
    if (!DBAPPEND()) return;
    FIELDPUT("ODB", Value(odb));
    FIELDPUT("NODB", Value("STOLIK " + STR2(n)));
    DBCOMMIT();
  }
}

bool rebuild_other_registers(RebuildRun& run) {
  for (const Register& r : kOtherRegisters)
    if (!rebuild_register(run, r)) return false;
  erase_file("zn.NTX");
  if (open_exclusive(204, "zn", "zn")) {
    const StructureConditions c = run.conditions();
    build_catalogue_indexes("zn", run.hh, c);
  }
  return true;
}

}  // namespace intra
