// The 2022 rules in the declaration's core, on values alone: what a line
// declares, the items and positions they keep apart, the file's Towar
// elements and what the file could not carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intrastat/collect.h"
#include "intrastat/group.h"
#include "intrastat/ist_xml.h"

namespace intra {
namespace {

DeclarationHeader header(char type, int year) {
  DeclarationHeader h;
  h.type = type;
  h.year = year;
  h.month = 12;
  h.rules = year >= 22 ? DeclarationRules::From2022 : DeclarationRules::Classic;
  return h;
}

// A sale line of product `indeks` to a contractor of `nip_kraj` with tax
// number `regon`, the product made by `producer`.
DocumentLine line(const std::string& indeks, const std::string& nip_kraj, const std::string& regon,
                  const std::string& producer, bool found = true) {
  DocumentLine l;
  l.mag = "1";
  l.indeks = indeks + std::string(8 - indeks.size(), ' ');
  l.name = indeks;
  l.quantity_thousandths = 1000;
  l.value_hundredths = 1000;
  l.contractor_found = found;
  l.partner_country = nip_kraj;
  l.contractor_tax_number = regon;
  l.product.producer = producer;
  l.product.origin = producer.substr(0, std::min<std::size_t>(2, producer.size()));
  l.product.commodity_code = "69120089";
  return l;
}

TEST(Rules2022Core, WhatALineDeclares) {
  struct Case {
    char type;
    int year;
    DocumentLine line;
    const char *partner, *origin, *id;
  };
  const Case cases[] = {
      {'W', 26, line("A", "DE", "811 234 567", "CN Jingdezhen"), "DE", "CN", "DE811234567"},
      {'W', 26, line("A", "EL", "094014298", "CN"), "GR", "CN", "EL094014298"},
      {'W', 26, line("A", "DE", "", "BOSCH"), "DE", "QU", "QV999999999999"},
      {'W', 26, line("A", "DE", "811234567", "", false), "DE", "QU", "QV999999999999"},
      {'P', 26, line("A", "DE", "811234567", "CN"), "DE", "CN", ""},
      {'P', 26, line("A", "DE", "811234567", "BOSCH"), "DE", "DE", ""},
      // Classic: as it always was (dispatches without origin, arrivals the first two characters).
      {'W', 21, line("A", "EL", "094014298", "CN"), "EL", "  ", ""},
      {'P', 21, line("A", "DE", "", "BOSCH"), "DE", "BO", ""},
  };
  for (const Case& c : cases) {
    DocumentLine l = c.line;
    declare_countries(l, header(c.type, c.year));
    const std::string id = c.id;
    EXPECT_EQ(l.partner_country, c.partner) << c.type << c.year << l.product.producer;
    EXPECT_EQ(l.origin, c.origin) << c.type << c.year << l.product.producer;
    EXPECT_EQ(l.partner_id, id + std::string(20 - id.size(), ' ')) << c.type << c.year;
  }
}

// Lines declared and collected, then grouped, under the header's rules.
Declaration declare(const DeclarationHeader& h, std::vector<DocumentLine> lines) {
  ItemCollector collector(h.dispatches(), {}, h.rules);
  for (DocumentLine& l : lines) {
    declare_countries(l, h);
    collector.add(l);
  }
  Declaration d;
  d.header = h;
  d.positions = group_positions(collector.items(), h.dispatches(), d.totals, h.rules);
  return d;
}

TEST(Rules2022Core, ItemsAndPositionsKeepPartnersAndOriginsApart) {
  const std::vector<DocumentLine> lines = {
      line("A", "DE", "DE811234567", "CN"), line("A", "DE", "298765432", "CN"), line("A", "DE", "811234567", "CN"),
      line("B", "DE", "811234567", "VN"),   line("A", "FR", "40123456789", "CN")};
  const Declaration d = declare(header('W', 26), lines);
  std::vector<std::string> keys;
  for (const Position& p : d.positions) keys.push_back(p.partner_country + p.origin_country + p.partner_id);
  // Product A to two German customers: two positions; B of another origin
  // (same code, same customer) apart from A; ascending key order.
  EXPECT_EQ(keys, (std::vector<std::string>{"DECNDE298765432         ", "DECNDE811234567         ",
                                            "DEVNDE811234567         ", "FRCNFR40123456789       "}));
  EXPECT_EQ(d.positions[1].value, 20);
  EXPECT_EQ(d.totals.positions, 4);
  for (const Position& p : d.positions) EXPECT_FALSE(p.partner_id_missing);

  // Classic: one position per code and partner country.
  EXPECT_EQ(declare(header('W', 21), lines).positions.size(), 2u);
}

TEST(Rules2022Core, AMergedDispatchPositionWithoutItsIdIsMarkedAndNamed) {
  Item ours;
  ours.mag = "1";
  ours.indeks = "A       ";
  ours.commodity_code = "69120089";
  ours.partner_country = "DE";
  ours.origin_country = "CN";
  ours.partner_id = "DE811234567         ";
  ours.value = 10;
  Item theirs = ours;  // from a table of the older structure: no id
  theirs.indeks = "X       ";
  theirs.partner_id = std::string(20, ' ');
  Declaration d;
  d.header = header('W', 26);
  d.positions = group_positions({ours, theirs}, true, d.totals, d.header.rules);
  ASSERT_EQ(d.positions.size(), 2u);
  EXPECT_TRUE(d.positions[0].partner_id_missing);  // blank sorts first
  EXPECT_FALSE(d.positions[1].partner_id_missing);
  EXPECT_EQ(ist_file_findings(d), (std::vector<std::string>{"Brak ID kontrahenta: towar 1X"}));
  // An older installation's dispatch position has no origin either.
  d.positions[0].origin_country = "  ";
  EXPECT_EQ(ist_file_findings(d), (std::vector<std::string>{"Brak ID kontrahenta: towar 1X",
                                                            "Brak kraju pochodzenia: towar 1X"}));
  d.positions[0].origin_country = "CN";
  // Arrivals have no id to miss.
  d.header = header('P', 26);
  mark_missing_partner_ids(d);
  EXPECT_FALSE(d.positions[0].partner_id_missing);
  EXPECT_TRUE(ist_file_findings(d).empty());
}

TEST(Rules2022Core, TheFileFollowsTheRulesOfThePeriod) {
  const std::vector<DocumentLine> lines = {line("A", "DE", "811234567", "CN")};
  const std::string since_2022 = ist_file_text(declare(header('W', 26), lines), Date::from_ymd(2026, 12, 11));
  EXPECT_NE(since_2022.find("         <Towar PozId=\"1\" OpisTowaru=\"A\" KrajPrzeznaczeniaWysylki=\"DE\"\r\n"
                            "            RodzajTransakcji=\"11\" KodTowarowy=\"69120089\" KrajPochodzenia=\"CN\" "
                            "IdKontrahenta=\"DE811234567\"\r\n"
                            "            MasaNetto=\"1\" IloscUzupelniajacaJm=\"1\" WartoscFaktury=\"10\" />\r\n"),
            std::string::npos)
      << since_2022;
  const std::string classic = ist_file_text(declare(header('W', 21), lines), Date::from_ymd(2021, 12, 11));
  EXPECT_NE(classic.find("         <Towar PozId=\"1\" OpisTowaru=\"A\" KrajPrzeznaczeniaWysylki=\"DE\"\r\n"
                         "            RodzajTransakcji=\"11\" KodTowarowy=\"69120089\" MasaNetto=\"1\"\r\n"
                         "            IloscUzupelniajacaJm=\"1\" WartoscFaktury=\"10\" />\r\n"),
            std::string::npos)
      << classic;
}

TEST(Rules2022Core, ControlBytesAreNamedByRecordOrHeaderField) {
  Declaration d = declare(header('W', 26), {line("A", "DE", "811234567", "CN")});
  d.positions[0].description = "KUBEK\x01";
  d.header.company_name = "FIRMA\x02";
  EXPECT_EQ(ist_file_findings(d), (std::vector<std::string>{"Usunieto znaki sterujace: towar 1A"}));
  d.positions[0].description = "KUBEK";
  EXPECT_EQ(ist_file_findings(d), (std::vector<std::string>{"Usunieto znaki sterujace: naglowek NODB"}));
  const std::string file = ist_file_text(d, Date::from_ymd(2026, 12, 11));
  EXPECT_NE(file.find("Nazwa=\"FIRMA\""), std::string::npos);
}

}  // namespace
}  // namespace intra
