#include "intrastat/intrastat.h"

#include "intrastat/declaration_check.h"
#include "intrastat/declaration_publics.h"
#include "intrastat/declaration_run.h"
#include "intrastat/document_kind_filter.h"
#include "intrastat/findings_screen.h"
#include "intrastat/grouping.h"
#include "intrastat/header_form.h"
#include "intrastat/header_table.h"
#include "intrastat/header_values.h"
#include "intrastat/scal_intrastat.h"
#include "intrastat/xml_intrastat.h"
#include "runtime/public_variables.h"
#include "print/view_druk.h"
#include "print/viewer_services.h"
#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/message_window.h"
#include "screen/yes_no_question.h"
#include "storage/file_system.h"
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

// The lines behind a position, read again from the tables when asked for.
LinesOfPosition lines_of(const Declaration& shown, const Declaration& collected) {
  return [&shown, &collected](int poz_id) { return read_traced_lines(shown, collected, poz_id); };
}

// The declaration file written and shown; Alt+X in the viewer writes the
// workbook TXT\intr_<type><MM>.xlsx of the positions and lines shown.
void view_declaration(const Declaration& shown, const Declaration& collected, const std::vector<Finding>& findings) {
  struct ExportWhileViewed {
    explicit ExportWhileViewed(std::function<void()> action) { viewer_services().export_view = std::move(action); }
    ~ExportWhileViewed() { viewer_services().export_view = nullptr; }
  } export_key([&] {
    const std::string name = declaration_workbook_name(shown.header);
    file_system().make_directory("TXT");
    const std::string failure = export_declaration(file_system().resolve(name), shown, collected, findings);
    OKNO_(failure.empty() ? "Zapisano " + name : "Blad zapisu " + name, 2);
  });
  console().clear();
  VIEW_DRUK(kIstReportName, declaration_file_name());
}

// False only when a merge was asked for and could not be made.
// The merged declaration passes the checklist before its file is written;
// going back from it keeps the first file.
bool offer_merge(const DeclarationOutcome& outcome) {
  if (!FILE_X("SCALAJ.TXT") || !OKNO("Scalic raporty ?", " ")) return true;
  return SCAL_INTRASTAT([&outcome](const Declaration& merged) {
    const std::vector<Finding> findings = check_merged(merged, outcome);
    if (!review_findings(findings, lines_of(merged, outcome.declaration))) return;
    view_declaration(merged, outcome.declaration, findings);
  });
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

DeclarationEnd declaration_screen() {
  PublicVariables::PrivateScope working_values(publics());
  declare_working_values(working_values);

  for (;;) {
    if (!open_header_table()) return DeclarationEnd::Failed;
    if (!fill_in_header()) return DeclarationEnd::Left;

    OKNO_("Prosze czekac ...", "...");
    const DeclarationOutcome outcome = run_declaration(header_from_publics());
    if (!outcome.done) {
      OKNO_(outcome.message, "...");
      console().inkey(1);
      return end_run(false);
    }
    // The checklist between the grouping and the file: with findings the
    // user may go back to the form instead of writing the file.
    const std::vector<Finding> findings = check_run(outcome);
    if (!review_findings(findings, lines_of(outcome.declaration, outcome.declaration))) {
      DBSELECTAREA(kDeclarationArea);
      DBCLOSEAREA();
      continue;
    }
    view_declaration(outcome.declaration, outcome.declaration, findings);
    DBSELECTAREA(kDeclarationArea);
    return end_run(offer_merge(outcome));
  }
}

bool INTRASTAT() { return declaration_screen() == DeclarationEnd::Completed; }

}  // namespace intra
