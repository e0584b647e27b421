#include "intrastat/xml_intrastat.h"

#include <cmath>

#include "intrastat/declaration_publics.h"
#include "intrastat/grouping.h"
#include "intrastat/ist_xml.h"
#include "runtime/clock.h"
#include "runtime/public_variables.h"
#include "print/printer_output.h"
#include "print/report_routines.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra {

void XML_INTRASTAT() {
  Declaration declaration;
  declaration.header = header_from_publics();
  declaration.totals.value = std::llround(publics().number("M_WARTOSC"));
  declaration.totals.positions = std::llround(publics().number("L_II"));
  DBSELECTAREA(kDeclarationArea);
  declaration.positions = positions_of_table(area(kDeclarationArea));
  // A discount position is written without quantity and value in the table too.
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    if (FIELDGET("INDEKS").text().find("RABAT") == std::string::npos) continue;
    FIELDPUT("ILOSC", Value(0));
    FIELDPUT("WARTOSC", Value(0));
  }
  DBGOTOP();
  write_ist_file(declaration);
  // Said once the file is complete: the user mends the record in the
  // wholesale program and declares again.
  for (const std::string& finding : ist_file_findings(declaration)) OKNO_(finding, 3);
}

void write_ist_file(const Declaration& declaration) {
  const std::string text = ist_file_text(declaration, run_clock().local_time().date);
  // Line by line, as every report routine writes to the printer output.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at) + 2;
    printer_output().text(std::string_view(text).substr(at, end - at));
    at = end;
  }
}

std::string declaration_file_name() {
  return "intr_" + publics().text("M_TYP") + STR2(static_cast<long>(publics().number("M_MM"))) + ".xml";
}

std::string declaration_file_name(const DeclarationHeader& header) {
  return "intr_" + std::string(1, header.type) + STR2(header.month) + ".xml";
}

std::string DATA_RMD(const Date& date) {
  const std::string text = date.dtoc();  // dd.mm.yyyy
  return text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2);
}

void register_intrastat_reports() {
  register_report_routine(kIstReportName, [](ReportArguments&) { XML_INTRASTAT(); });
}

}  // namespace intra
