// Step 16: the operator log operator.txt moved, in the first rebuild of a
// month, to OPERATOR\20YY_MM.TXT of the month before, and begun anew; the
// parameters J_DAT_OPE and J_TIM_OPE record when.
#include "database/aux_common.h"
#include "database/auxiliary_steps.h"
#include "runtime/public_variables.h"
#include "screen/text_helpers.h"
#include "storage/file_x.h"
#include "storage/memory_variable_file.h"

namespace intra {
namespace {

// The archive of the month before today's (January: December of the year
// before; the year 00 goes back to 99).
std::string operator_log_archive(Date today) {
  int month = today.month() - 1;
  int year = today.year() % 100;
  if (month == 0) {
    month = 12;
    year = year == 0 ? 99 : year - 1;
  }
  return "OPERATOR\\20" + STR2(year) + "_" + STR2(month) + ".TXT";
}

}  // namespace

void rotate_operator_log() {
  if (!FILE_X("OPERATOR.TXT")) return;
  const Date today = aux::today();
  if (aux::month_directory() != STR2(today.year() % 100) + "\\" + STR2(today.month())) return;
  FileSystem& fs = file_system();
  const auto log = fs.info("operator.txt");
  if (!log || log->size == 0) return;
  const std::string archive = operator_log_archive(today);
  if (FILE_X(archive)) return;
  if (FILE_X("parametr.mem")) MVRESTORE("parametr", true);
  fs.make_directory("OPERATOR");
  // The log is begun anew only once its copy is safe.
  if (!fs.copy("operator.txt", archive) || !aux::erase("operator.txt")) return;
  if (!fs.open("operator.txt", OpenMode::CreateTruncate)) return;
  if (const auto fresh = fs.info("operator.txt")) {
    publics().set("J_DAT_OPE", Value(fresh->modified.date));
    publics().set("J_TIM_OPE", Value(fresh->modified.hh_mm_ss()));
  }
  MVSAVE("parametr", "J_*", true);
}

}  // namespace intra
