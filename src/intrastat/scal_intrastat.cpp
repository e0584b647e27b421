#include "intrastat/scal_intrastat.h"

#include <optional>
#include <string>

#include "intrastat/declaration_publics.h"
#include "intrastat/grouping.h"
#include "intrastat/xml_intrastat.h"
#include "intrastat/xml_values.h"
#include "runtime/public_variables.h"
#include "print/view_druk.h"
#include "screen/console.h"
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

std::string merge_declaration(const std::string& directory, Declaration& declaration) {
  const std::string other = directory + "\\intra\\euro_01";
  if (!FILE_X(other + ".DBF")) return "Brak " + other + ".dbf";
  DBSELECTAREA(kDeclarationArea);
  // The other installation's records join ours, fields matched by name (an
  // older installation's narrower table appends the same). A failed append
  // or index has gone to the error handler; the merge stops there.
  if (!DBAPP(other) || !DBCREATEINDEX(other, grouping_key_of_run()))
    return "Problem z otwarciem " + other;
  // Grouped again as one declaration, in the order of the records.
  return group_into(items_of_table(area(kDeclarationArea)), kMergedTable, declaration);
}

bool SCAL_INTRASTAT(const MergedFile& file) {
  const std::optional<std::string> directory = ask_other_directory(console());
  if (!directory) return true;

  Declaration declaration;
  const std::string failure = merge_declaration(*directory, declaration);
  if (failure.rfind("Brak ", 0) == 0) {
    OKNO_(failure, "...");
    return false;
  }
  if (!failure.empty()) {
    OKNO_(failure, "...");
    console().inkey(1);
    return false;
  }
  declaration.header = header_from_publics();
  if (file) {
    file(declaration);
  } else {
    VIEW_DRUK(kIstReportName, declaration_file_name());
  }
  return true;
}

}  // namespace intra
