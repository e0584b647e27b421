#include "main/parameter_file.h"

#include <string>

#include "database/doklej_txt.h"
#include "runtime/text_comparison.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/memory_variable_file.h"

namespace intra {
namespace {

// The first free name parametr.u01 .. parametr.u99 for a damaged file; empty
// when all are taken.
std::string damaged_copy_name(FileSystem& fs) {
  for (int n = 1; n <= 99; ++n) {
    const std::string name = "parametr.u" + STR2(n);
    if (!fs.exists(name)) return name;
  }
  return {};
}

// A damaged parameter file is said once (a message window and a line of
// bledy.txt) and kept aside as it is; the parameters, those read over the
// defaults, are then saved so that the next start finds a sound file. When
// no copy can be made the damaged file stays in place, unsaved over.
void keep_damaged_parameters(const std::string& damage, PublicVariables& vars) {
  FileSystem& fs = file_system();
  const std::string copy = damaged_copy_name(fs);
  const bool kept = !copy.empty() && fs.copy("parametr.mem", copy);
  note_in_error_log("parametr.mem uszkodzony (" + damage + ")" + (kept ? ", kopia w " + copy : ", bez kopii"));
  if (kept) {
    OKNO_("Plik parametr.mem uszkodzony - kopia w " + copy, 5);
    save_parameters(vars);
  } else {
    OKNO_("Plik parametr.mem uszkodzony - sprawdz go", 5);
  }
}

}  // namespace

bool save_parameters(PublicVariables& vars) { return MVSAVE("parametr", "J_*", true, false, vars); }

void restore_or_create_parameters(PublicVariables& vars, PublicVariables::PrivateScope& caller) {
  // 13. Stored values override the defaults.
  if (FILE_X("parametr.mem")) {
    std::string damage;
    MVRESTORE("parametr", true, false, "*", true, &caller, vars, file_system(), &damage);
    if (!damage.empty()) keep_damaged_parameters(damage, vars);
    if (text_equals(vars.text("WWW"), "3") && vars.number("STACJA") == 1 &&
        !text_equals(vars.text("J_DF_NAZWA"), "PLAVEX")) {
      vars.set("J_I3", "3");
      save_parameters(vars);
    }
  } else {
    save_parameters(vars);
  }

  // 14. Tax rates that were never set.
  if (vars.get("J_PTUA") == Value("--")) {
    vars.set("J_PTUA", "23");
    vars.set("J_PTUB", " 8");
    vars.set("J_PTUC", " 0");
    vars.set("J_PTUD", " 5");
    vars.set("J_PTUE", " 0");
    vars.set("J_PTUF", " 0");
    vars.set("J_PTUZ", "ZW");
    save_parameters(vars);
  }
}

}  // namespace intra
