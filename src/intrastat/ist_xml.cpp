#include "intrastat/ist_xml.h"

#include "intrastat/markup_line.h"
#include "intrastat/xml_intrastat.h"
#include "intrastat/xml_values.h"
#include "screen/text_helpers.h"

namespace intra {
namespace {

using ist::attribute_value;
using ist::in_positions;
using ist::MarkupLine;
using ist::trim_all;
using ist::trim_left;
using ist::trim_right;

class IstText {
 public:
  void write(const MarkupLine& line) { write(line.text()); }
  void write(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

double as_number(std::int64_t value) { return static_cast<double>(value); }

void write_header(IstText& out, const Declaration& declaration, const Date& today) {
  const DeclarationHeader& h = declaration.header;
  out.write(MarkupLine(0).open("?xml").attribute("version", "1.0").attribute("encoding", "ISO-8859-2").text() + "?>");
  out.write(MarkupLine(0)
                .open("IST")
                .attribute("xmlns", kIstNamespace)
                .attribute("Email", attribute_value(trim_all(h.email)))
                .ends_open());

  MarkupLine head(3);
  head.open("Deklaracja");
  if (!trim_all(h.own_number).empty()) head.attribute("NrWlasny", attribute_value(trim_all(h.own_number)));
  head.attribute("UC", attribute_value(trim_left(h.customs_office)))
      .attribute("Typ", attribute_value(std::string(1, h.type)))
      .attribute("Rodzaj", attribute_value(std::string(1, h.kind)));
  out.write(head);

  out.write(MarkupLine(6)
                .attribute("Rok", "20" + STR2(h.year))
                .attribute("Miesiac", STR2(h.month))
                .attribute("Numer", trim_left(in_positions(h.number, 3)))
                .attribute("Wersja", ist::whole_number(h.revision))
                .attribute("LacznaWartoscFaktur", trim_left(in_positions(as_number(declaration.totals.value), 12))));
  out.write(MarkupLine(6)
                .attribute("LacznaLiczbaPozycji", trim_left(in_positions(as_number(declaration.totals.positions), 4)))
                .attribute("Miejscowosc", attribute_value(trim_all(h.company_town))));
  out.write(MarkupLine(6).attribute("Data", DATA_RMD(today)).ends_open());

  out.write(MarkupLine(6)
                .open("PodmiotZobowiazany")
                .attribute("Nazwa", attribute_value(trim_all(h.company_name)))
                .attribute("UlicaNumer", attribute_value(trim_all(h.company_street)))
                .attribute("KodPocztowy", attribute_value(trim_all(h.company_postal_code))));
  out.write(MarkupLine(9)
                .attribute("Miejscowosc", attribute_value(trim_all(h.company_town)))
                .attribute("Nip", attribute_value(trim_right(h.company_nip)))
                .attribute("Regon", attribute_value(trim_right(h.company_regon) + "00000"))
                .ends_empty());
}

void write_position(IstText& out, const Position& position, bool arrivals) {
  const std::string partner = trim_all(position.partner_country);
  const std::string origin = trim_all(position.origin_country);
  // The description loses the characters the customs system has always
  // refused there; the escaping covers what remains.
  const std::string description = trim_all(USUN_ZN(position.description, "\"&'/"));

  MarkupLine goods(9);
  goods.open("Towar")
      .attribute("PozId", trim_left(in_positions(position.poz_id, 4)))
      .attribute("OpisTowaru", attribute_value(description));
  if (!partner.empty()) {
    goods.attribute("KrajPrzeznaczeniaWysylki", attribute_value(partner));
    if (arrivals) goods.attribute("KrajPochodzenia", attribute_value(partner));
  }
  out.write(goods);

  MarkupLine codes(12);
  codes.attribute("RodzajTransakcji", "11");
  if (!arrivals && !origin.empty()) codes.attribute("KrajPochodzenia", attribute_value(origin));
  codes.attribute("KodTowarowy", attribute_value(trim_right(position.commodity_code)))
      .attribute("MasaNetto", trim_left(in_positions(as_number(position.mass), 10)));

  const std::string value = trim_left(in_positions(as_number(position.value), 10));
  if (position.quantity == 0) {
    out.write(codes.attribute("WartoscFaktury", value).ends_empty());
    return;
  }
  out.write(codes);
  out.write(MarkupLine(12)
                .attribute("IloscUzupelniajacaJm", trim_left(in_positions(as_number(position.quantity), 10)))
                .attribute("WartoscFaktury", value)
                .ends_empty());
}

void write_footer(IstText& out, const DeclarationHeader& h) {
  out.write(MarkupLine(6)
                .open("Wypelniajacy")
                .attribute("NazwiskoImie", attribute_value(trim_all(h.person_name)))
                .attribute("Telefon", attribute_value(trim_all(h.person_phone)))
                .attribute("Faks", attribute_value(trim_all(h.person_fax))));
  out.write(MarkupLine(9).attribute("Email", attribute_value(trim_all(h.person_email))).ends_empty());
  out.write("   </Deklaracja>");
  out.write("</IST>");
}

}  // namespace

std::string ist_file_text(const Declaration& declaration, const Date& today) {
  IstText out;
  write_header(out, declaration, today);
  for (const Position& position : declaration.positions) {
    if (position.poz_id > 0) write_position(out, position, declaration.header.arrivals());
  }
  write_footer(out, declaration.header);
  return out.take();
}

}  // namespace intra
