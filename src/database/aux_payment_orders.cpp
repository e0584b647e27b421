// Step 3: the payment orders PP keep the last 30 days once they are more
// than 200; the older ones go to the year's archive PP20<YY>.
#include "database/aux_common.h"
#include "database/auxiliary_steps.h"
#include "database/structures.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kArea = 19;
constexpr std::uint32_t kKeptRecords = 200;

// Older than the cutoff, an empty date counting as long ago.
bool before(const Value& v, Date cutoff) {
  const Date d = v.is_date() ? v.date() : Date();
  return d.empty() || d < cutoff;
}

// The old orders of xxx.dbf into the archive: renamed to it when it is
// new, appended when it exists (a busy archive leaves them in xxx.dbf).
void archive_old_orders() {
  const std::string hh = aux::month_directory();
  const std::string archive = "PP20" + hh.substr(0, 2);
  if (!FILE_X(archive + ".DBF")) {
    file_system().rename("xxx.dbf", archive + ".DBF");
    return;
  }
  if (!aux::open_in_area(kArea, archive, "pp_arc", true, 20)) return;
  DBAPP("xxx");
  DBCLOSEAREA();
}

}  // namespace

void payment_orders() {
  if (!FILE_X("PP.DBF") || !aux::open_in_area(kArea, "PP", "pp_dbf", true, 20)) return;
  if (LASTREC() <= kKeptRecords) {
    DBCLOSEAREA();
    return;
  }
  const Date cutoff = aux::today().plus_days(-30);
  const bool has_dr = aux::has_field("DATA_DR");
  const auto old = [&] { return (has_dr && before(FIELDGET("DATA_DR"), cutoff)) || before(FIELDGET("DATA"), cutoff); };
  DBCOPY("xxx", old);
  DBCOPY("yyy", [&] { return !old(); });
  DBCLOSEAREA();
  // TWORZ replaces pp.dbf; when it cannot, the orders are all still there.
  if (!aux::create_table("PP", pp_structure)) return;
  if (aux::open_in_area(kArea, "PP", "pp_dbf", true, 20)) {  // else the kept orders wait in yyy.dbf
    DBAPP("yyy");
    DBCLOSEAREA();
  }
  archive_old_orders();
}

}  // namespace intra
