#include "intrastat/intrastat.h"

#include "intrastat/document_kind_filter.h"
#include "intrastat/grouping.h"
#include "intrastat/header_form.h"
#include "intrastat/header_table.h"
#include "intrastat/header_values.h"
#include "intrastat/mm_intrastat.h"
#include "intrastat/scal_intrastat.h"
#include "intrastat/xml_intrastat.h"
#include "runtime/public_variables.h"
#include "print/view_druk.h"
#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/message_window.h"
#include "screen/yes_no_question.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// The work area current when the run ends, as the rest of the program expects.
constexpr int kAreaAfterRun = 4;

// Steps of the header: the form read over the stored header and, unless
// left with Esc, stored back. The header table is closed either way.
bool fill_in_header() {
  take_stored_header();
  const int last_key = read_header_form();
  DBSELECTAREA(kHeaderArea);
  if (last_key == key::kEsc) {
    DBCLOSEAREA();
    return false;
  }
  publics().set("M_RD", normalised_document_kinds(publics().text("M_RD")));
  store_header();
  DBCLOSEAREA();
  return true;
}

// False only when a merge was asked for and could not be made.
bool offer_merge() {
  if (!FILE_X("SCALAJ.TXT") || !OKNO("Scalic raporty ?", " ")) return true;
  return SCAL_INTRASTAT();
}

DeclarationEnd end_run(bool done) {
  DBSELECTAREA(kDeclarationArea);
  DBCLOSEAREA();
  DBSELECTAREA(kAreaAfterRun);
  console().set_colour("");
  console().clear();
  return done ? DeclarationEnd::Completed : DeclarationEnd::Failed;
}

}  // namespace

DeclarationEnd run_declaration() {
  PublicVariables::PrivateScope working_values(publics());
  declare_working_values(working_values);

  if (!open_header_table()) return DeclarationEnd::Failed;
  if (!fill_in_header()) return DeclarationEnd::Left;

  OKNO_("Prosze czekac ...", "...");
  if (!MM_INTRASTAT()) return DeclarationEnd::Failed;
  finish_items();
  if (!group_items()) return end_run(false);

  console().clear();
  VIEW_DRUK(kIstReportName, declaration_file_name());
  DBSELECTAREA(kDeclarationArea);
  return end_run(offer_merge());
}

bool INTRASTAT() { return run_declaration() == DeclarationEnd::Completed; }

}  // namespace intra
