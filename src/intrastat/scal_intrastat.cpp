#include "intrastat/scal_intrastat.h"

#include <optional>
#include <string>

#include "intrastat/grouping.h"
#include "intrastat/xml_intrastat.h"
#include "intrastat/xml_values.h"
#include "runtime/public_variables.h"
#include "print/view_druk.h"
#include "screen/form.h"
#include "screen/key_codes.h"
#include "screen/message_window.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr char kMergedTable[] = "intra\\euro_sc";

// The other installation's directory as typed; nothing after Esc.
std::optional<std::string> ask_other_directory(Console& con) {
  PublicVariables::PrivateScope scope(publics());
  scope.declare("M_VAT", Value(std::string("C:\\VAT") + std::string(14, ' ')));
  con.set_colour("");
  con.clear();
  Form form(con);
  form.say_get(10, 0, "Gdzie jest inny VAT:", "M_VAT");
  con.box(11, 0, 11, 79, BoxType::Single);
  if (form.read() == key::kEsc) return std::nullopt;
  return ist::trim_all(publics().text("M_VAT"));
}

}  // namespace

bool SCAL_INTRASTAT() {
  const std::optional<std::string> directory = ask_other_directory(console());
  if (!directory) return true;

  const std::string other = *directory + "\\intra\\euro_01";
  if (!FILE_X(other + ".DBF")) {
    OKNO_("Brak " + other + ".dbf", "...");
    return false;
  }
  DBSELECTAREA(kDeclarationArea);
  // A failed append or index has gone to the error handler; totalled out
  // of order the positions would come out split, so the merge stops there.
  if (!DBAPP(other) || !DBCREATEINDEX(other, grouping_key(publics().text("M_TYP")))) return false;
  if (!total_into(kMergedTable)) return false;
  VIEW_DRUK(kIstReportName, declaration_file_name());
  return true;
}

}  // namespace intra
