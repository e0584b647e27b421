/*
 * Turns a Declaration held in memory into the IST file text, and lists what that file could not
 * carry. ist_file_text writes the header lines, then the Towar lines of each position with PozId
 * above 0, then the footer. Everything goes into one IstText buffer that adds CR LF after every
 * line and gives its text up through take(). Each line is built by a MarkupLine whose number
 * matches the line's leading indentation. ist_file_findings walks the same positions and then the
 * header texts, keeping only the first record of each finding kind.
 */
#include "intrastat/ist_xml.h"

#include "intrastat/markup_line.h"
#include "intrastat/rules_2022.h"
#include "intrastat/towar_element.h"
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

// Because every write appends CR LF, the finished text also ends with CR LF after </IST>. take()
// moves the buffer out, so it is meant to be called once, at the end.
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

// The positions' and totals' figures are 64-bit integers. in_positions and the Towar values take
// them as doubles.
double as_number(std::int64_t value) { return static_cast<double>(value); }

void write_header(IstText& out, const Declaration& declaration, const Date& today) {
  const DeclarationHeader& h = declaration.header;
  // The prologue is opened as "?xml" and closed by appending "?>" by hand.
  out.write(MarkupLine(0).open("?xml").attribute("version", "1.0").attribute("encoding", "ISO-8859-2").text() + "?>");
  out.write(MarkupLine(0)
                .open("IST")
                .attribute("xmlns", kIstNamespace)
                .attribute("Email", attribute_value(trim_all(h.email)))
                .ends_open());

  MarkupLine head(3);
  head.open("Deklaracja");
  // NrWlasny is written only when the own number is not all blanks. Every other attribute is
  // written even when empty.
  if (!trim_all(h.own_number).empty()) head.attribute("NrWlasny", attribute_value(trim_all(h.own_number)));
  // The customs office is trimmed on the left only, so trailing characters stay as stored.
  head.attribute("UC", attribute_value(trim_left(h.customs_office)))
      .attribute("Typ", attribute_value(std::string(1, h.type)))
      .attribute("Rodzaj", attribute_value(std::string(1, h.kind)));
  out.write(head);

  // Rok is "20" followed by STR2 of the two-digit year.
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

void write_position(IstText& out, const Position& position, const DeclarationHeader& header) {
  ist::TowarValues values;
  values.number = position.poz_id;
  values.description = position.description;
  values.partner = position.partner_country;
  values.origin = position.origin_country;
  values.code = position.commodity_code;
  values.partner_id = position.partner_id;
  // Mass, quantity and value are converted like the totals.
  values.mass = as_number(position.mass);
  values.quantity = as_number(position.quantity);
  values.value = as_number(position.value);
  // towar_lines chooses the layout from the header's rules and whether the declaration is of
  // arrivals. Each returned line is written as it comes.
  for (const std::string& line : ist::towar_lines(header.rules, header.arrivals(), values)) out.write(line);
}

void write_footer(IstText& out, const DeclarationHeader& h) {
  out.write(MarkupLine(6)
                .open("Wypelniajacy")
                .attribute("NazwiskoImie", attribute_value(trim_all(h.person_name)))
                .attribute("Telefon", attribute_value(trim_all(h.person_phone)))
                .attribute("Faks", attribute_value(trim_all(h.person_fax))));
  out.write(MarkupLine(9).attribute("Email", attribute_value(trim_all(h.person_email))).ends_empty());
  // The closing tags are plain text. Deklaracja was left open by the header's ends_open lines, and
  // IST by the root line.
  out.write("   </Deklaracja>");
  out.write("</IST>");
}

}  // namespace

std::string ist_file_text(const Declaration& declaration, const Date& today) {
  IstText out;
  write_header(out, declaration, today);
  for (const Position& position : declaration.positions) {
    // Positions with PozId 0 or below are left out. The rest keep the order of
    // declaration.positions.
    if (position.poz_id > 0) write_position(out, position, declaration.header);
  }
  write_footer(out, declaration.header);
  return out.take();
}

std::vector<std::string> ist_file_findings(const Declaration& declaration) {
  const DeclarationHeader& h = declaration.header;
  // Each string holds the label of the first record found for its kind. While empty, that kind has
  // no finding yet.
  std::string control_bytes, missing_id, missing_origin;
  for (const Position& p : declaration.positions) {
    if (p.poz_id <= 0) continue;
    // For example, MAG "1" and INDEKS "A002    " give the label "towar 1A002".
    const std::string record = "towar " + trim_all(p.mag) + trim_all(p.indeks);
    // Once one position has control bytes, later positions are no longer scanned for them.
    if (control_bytes.empty()) {
      for (const std::string* text : {&p.description, &p.partner_country, &p.origin_country, &p.commodity_code,
                                      &p.partner_id}) {
        if (ist::has_control_bytes(*text)) control_bytes = record;
      }
    }
    // A position counts as lacking its id either when it is flagged so itself or when the rules
    // find its partner_id missing for a dispatch.
    if (missing_id.empty() && (p.partner_id_missing || rules::partner_id_missing(h.rules, h.dispatches(), p.partner_id)))
      missing_id = record;
    // Since 2022 every position declares its origin; only a merged table of
    // the older structure brings a dispatch position without one.
    if (missing_origin.empty() && h.rules == DeclarationRules::From2022 && trim_all(p.origin_country).empty())
      missing_origin = record;
  }
  // Header texts are scanned only when no position had control bytes. The first header field in
  // the listed order wins.
  if (control_bytes.empty()) {
    // By the header table's field names.
    const std::pair<const char*, const std::string*> texts[] = {
        {"EMAIL", &h.email},          {"NRWLASNY", &h.own_number},   {"KOD_UC", &h.customs_office},
        {"NODB", &h.company_name},    {"UODB", &h.company_street},   {"KODB", &h.company_postal_code},
        {"MODB", &h.company_town},    {"NIP", &h.company_nip},       {"REGON", &h.company_regon},
        {"WYP_NAZ", &h.person_name},  {"WYP_TEL", &h.person_phone},  {"WYP_FAX", &h.person_fax},
        {"WYP_EMAIL", &h.person_email}};
    for (const auto& [name, text] : texts) {
      if (!ist::has_control_bytes(*text)) continue;
      control_bytes = "naglowek " + std::string(name);
      break;
    }
  }
  std::vector<std::string> findings;
  // At most three findings come back, always in this order: control bytes, missing id, missing
  // origin.
  if (!control_bytes.empty()) findings.push_back("Usunieto znaki sterujace: " + control_bytes);
  if (!missing_id.empty()) findings.push_back("Brak ID kontrahenta: " + missing_id);
  if (!missing_origin.empty()) findings.push_back("Brak kraju pochodzenia: " + missing_origin);
  return findings;
}

}  // namespace intra
