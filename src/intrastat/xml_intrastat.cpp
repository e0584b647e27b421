#include "intrastat/xml_intrastat.h"

#include "intrastat/counted_position.h"
#include "intrastat/grouping.h"
#include "intrastat/markup_line.h"
#include "intrastat/rules_2022.h"
#include "intrastat/towar_element.h"
#include "intrastat/xml_values.h"
#include "runtime/clock.h"
#include "runtime/public_variables.h"
#include "print/printer_output.h"
#include "print/report_routines.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

using ist::attribute_value;
using ist::in_positions;
using ist::MarkupLine;
using ist::trim_all;
using ist::trim_left;
using ist::trim_right;

std::string text_of(std::string_view name) { return publics().text(name); }
double number_of(std::string_view name) { return publics().number(name); }
long whole_of(std::string_view name) { return static_cast<long>(number_of(name)); }

void write(const MarkupLine& line) { printer_output().text(line.text() + "\r\n"); }
void write(std::string_view text) { printer_output().text(std::string(text) + "\r\n"); }

// Lines 1 to 8: the prologue, the root, the declaration's header and the obliged party.
void write_header() {
  write(MarkupLine(0)
            .open("?xml")
            .attribute("version", "1.0")
            .attribute("encoding", "ISO-8859-2")
            .text() +
        "?>");
  write(MarkupLine(0)
            .open("IST")
            .attribute("xmlns", kIstNamespace)
            .attribute("Email", attribute_value(trim_all(text_of("M_EMAIL"))))
            .ends_open());

  MarkupLine declaration(3);
  declaration.open("Deklaracja");
  if (!trim_all(text_of("M_NRWLASNY")).empty())
    declaration.attribute("NrWlasny", attribute_value(trim_all(text_of("M_NRWLASNY"))));
  declaration.attribute("UC", attribute_value(trim_left(text_of("M_KOD_UC"))))
      .attribute("Typ", attribute_value(text_of("M_TYP")))
      .attribute("Rodzaj", attribute_value(text_of("M_RODZAJ")));
  write(declaration);

  write(MarkupLine(6)
            .attribute("Rok", "20" + STR2(whole_of("M_RR")))
            .attribute("Miesiac", STR2(whole_of("M_MM")))
            .attribute("Numer", trim_left(in_positions(number_of("M_NR_ZG"), 3)))
            .attribute("Wersja", ist::whole_number(number_of("M_NR_WER")))
            .attribute("LacznaWartoscFaktur", trim_left(in_positions(number_of("M_WARTOSC"), 12))));
  write(MarkupLine(6)
            .attribute("LacznaLiczbaPozycji", trim_left(in_positions(number_of("L_II"), 4)))
            .attribute("Miejscowosc", attribute_value(trim_all(text_of("M_MODB")))));
  write(MarkupLine(6).attribute("Data", DATA_RMD(run_clock().local_time().date)).ends_open());

  write(MarkupLine(6)
            .open("PodmiotZobowiazany")
            .attribute("Nazwa", attribute_value(trim_all(text_of("M_NODB"))))
            .attribute("UlicaNumer", attribute_value(trim_all(text_of("M_UODB"))))
            .attribute("KodPocztowy", attribute_value(trim_all(text_of("M_KODB")))));
  write(MarkupLine(9)
            .attribute("Miejscowosc", attribute_value(trim_all(text_of("M_MODB"))))
            .attribute("Nip", attribute_value(trim_right(text_of("M_NIP"))))
            .attribute("Regon", attribute_value(trim_right(text_of("M_REGON")) + "00000"))
            .ends_empty());
}

std::string field_text(std::string_view name) { return FIELDGET(name).text(); }

// What the file could not carry as the table holds it, found while the
// positions are written and said once the file is complete: the first
// record of each kind, so the user can mend it in the wholesale program.
struct Findings {
  std::string control_bytes;   // where control bytes were left out
  std::string missing_id;      // a dispatch position without its partner's VAT id
};

std::string record_name(const std::string& mag, const std::string& indeks) {
  return "towar " + trim_all(mag) + trim_all(indeks);
}

// Lines T1 to T3 of the current position, numbered `number`.
void write_position(double number, bool arrivals, rules::Rules rules, bool has_partner_id, Findings& findings) {
  ist::TowarValues position;
  position.number = number;
  position.description = field_text("NAZWA");
  position.partner = field_text("KODKRAJU_W");
  position.origin = field_text("KODKRAJU_P");
  position.code = field_text("KODTOWARU");
  if (has_partner_id) position.partner_id = field_text("ID_KONTR");
  position.mass = FIELDGET("MASA").number();
  position.quantity = FIELDGET("ILOSC").number();
  position.value = FIELDGET("WARTOSC").number();

  const std::string name = record_name(field_text("MAG"), field_text("INDEKS"));
  for (const std::string* text : {&position.description, &position.partner, &position.origin, &position.code,
                                  &position.partner_id}) {
    if (findings.control_bytes.empty() && ist::has_control_bytes(*text)) findings.control_bytes = name;
  }
  if (findings.missing_id.empty() && rules::partner_id_missing(rules, !arrivals, position.partner_id))
    findings.missing_id = name;

  for (const std::string& line : ist::towar_lines(rules, arrivals, position)) write(line);
}

void write_positions(Findings& findings) {
  DBSELECTAREA(kDeclarationArea);
  const bool arrivals = text_of("M_TYP") == "P";
  const rules::Rules rules = rules::rules_for_period(whole_of("M_RR"));
  // A table merged from an older installation may lack the field.
  const bool has_partner_id = FIELDPOS("ID_KONTR") > 0;
  double number = 0;
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    if (!counted_position()) continue;
    write_position(++number, arrivals, rules, has_partner_id, findings);
  }
  DBGOTOP();
}

// The header's texts as the form holds them.
constexpr std::string_view kHeaderTexts[] = {"M_EMAIL", "M_NRWLASNY", "M_KOD_UC", "M_NODB",     "M_UODB",
                                             "M_KODB",  "M_MODB",     "M_NIP",    "M_REGON",    "M_WYP_NAZ",
                                             "M_WYP_TEL", "M_WYP_FAX", "M_WYP_EMAIL"};

void report(const Findings& findings) {
  std::string control_bytes = findings.control_bytes;
  for (std::string_view name : kHeaderTexts) {
    if (!control_bytes.empty()) break;
    if (ist::has_control_bytes(text_of(name))) control_bytes = "naglowek " + std::string(name);
  }
  if (!control_bytes.empty()) OKNO_("Usunieto znaki sterujace: " + control_bytes, 3);
  if (!findings.missing_id.empty()) OKNO_("Brak ID kontrahenta: " + findings.missing_id, 3);
}

// Lines 9 to 12: the person filling the declaration in, and the end tags.
void write_footer() {
  write(MarkupLine(6)
            .open("Wypelniajacy")
            .attribute("NazwiskoImie", attribute_value(trim_all(text_of("M_WYP_NAZ"))))
            .attribute("Telefon", attribute_value(trim_all(text_of("M_WYP_TEL"))))
            .attribute("Faks", attribute_value(trim_all(text_of("M_WYP_FAX")))));
  write(MarkupLine(9).attribute("Email", attribute_value(trim_all(text_of("M_WYP_EMAIL")))).ends_empty());
  write("   </Deklaracja>");
  write("</IST>");
}

}  // namespace

void XML_INTRASTAT() {
  Findings findings;
  write_header();
  write_positions(findings);
  write_footer();
  report(findings);
}

std::string declaration_file_name() { return "intr_" + text_of("M_TYP") + STR2(whole_of("M_MM")) + ".xml"; }

std::string DATA_RMD(const Date& date) {
  const std::string text = date.dtoc();  // dd.mm.yyyy
  return text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2);
}

void register_intrastat_reports() {
  register_report_routine(kIstReportName, [](ReportArguments&) { XML_INTRASTAT(); });
}

}  // namespace intra
