#include "intrastat/xml_intrastat.h"

#include "intrastat/counted_position.h"
#include "intrastat/grouping.h"
#include "intrastat/markup_line.h"
#include "intrastat/xml_values.h"
#include "runtime/clock.h"
#include "runtime/public_variables.h"
#include "print/printer_output.h"
#include "print/report_routines.h"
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

// Lines T1 to T3 of the current position, numbered `number`.
void write_position(double number, bool arrivals) {
  const std::string partner = trim_all(field_text("KODKRAJU_W"));
  const std::string origin = trim_all(field_text("KODKRAJU_P"));
  // The description loses the characters the customs system has always
  // refused there; the escaping below covers what remains.
  const std::string description = trim_all(USUN_ZN(field_text("NAZWA"), "\"&'/"));

  MarkupLine goods(9);
  goods.open("Towar")
      .attribute("PozId", trim_left(in_positions(number, 4)))
      .attribute("OpisTowaru", attribute_value(description));
  if (!partner.empty()) {
    goods.attribute("KrajPrzeznaczeniaWysylki", attribute_value(partner));
    if (arrivals) goods.attribute("KrajPochodzenia", attribute_value(partner));
  }
  write(goods);

  MarkupLine codes(12);
  codes.attribute("RodzajTransakcji", "11");
  if (!arrivals && !origin.empty()) codes.attribute("KrajPochodzenia", attribute_value(origin));
  codes.attribute("KodTowarowy", attribute_value(trim_right(field_text("KODTOWARU"))))
      .attribute("MasaNetto", trim_left(in_positions(FIELDGET("MASA").number(), 10)));

  const double quantity = FIELDGET("ILOSC").number();
  const std::string value = trim_left(in_positions(FIELDGET("WARTOSC").number(), 10));
  if (quantity == 0) {
    write(codes.attribute("WartoscFaktury", value).ends_empty());
    return;
  }
  write(codes);
  write(MarkupLine(12)
            .attribute("IloscUzupelniajacaJm", trim_left(in_positions(quantity, 10)))
            .attribute("WartoscFaktury", value)
            .ends_empty());
}

void write_positions() {
  DBSELECTAREA(kDeclarationArea);
  const bool arrivals = text_of("M_TYP") == "P";
  double number = 0;
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    if (!counted_position()) continue;
    write_position(++number, arrivals);
  }
  DBGOTOP();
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
  write_header();
  write_positions();
  write_footer();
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
