/*
 * Builds the text lines of one position's Towar element: a first line with the position number,
 * description and partner country, then indented continuation lines with the codes and amounts,
 * the last one closed by " />". towar_lines picks the classic or 2022 layout from the rules, and
 * both start from goods_line. Texts pass through attribute_value; numbers are formatted to a width
 * of 10 and left-trimmed.
 */
#include "intrastat/towar_element.h"

#include "intrastat/markup_line.h"
#include "intrastat/xml_values.h"
#include "screen/text_helpers.h"

namespace intra::ist {
namespace {

std::string number_text(double number) { return trim_left(in_positions(number, 10)); }

// T1, common to both layouts up to the partner country.
MarkupLine goods_line(const TowarValues& position) {
  // The description loses the characters the customs system has always
  // refused there; the escaping covers what remains.
  const std::string description = trim_all(USUN_ZN(position.description, "\"&'/"));
  MarkupLine goods(9);
  goods.open("Towar")
      .attribute("PozId", trim_left(in_positions(position.number, 4)))
      .attribute("OpisTowaru", attribute_value(description));
  return goods;
}

// The partner goes on the first line only when not blank. For arrivals it also stands as
// KrajPochodzenia, while dispatches take the origin on the codes line only when that is not blank.
std::vector<std::string> classic(bool arrivals, const TowarValues& position) {
  const std::string partner = trim_all(position.partner);
  const std::string origin = trim_all(position.origin);
  MarkupLine goods = goods_line(position);
  if (!partner.empty()) {
    goods.attribute("KrajPrzeznaczeniaWysylki", attribute_value(partner));
    if (arrivals) goods.attribute("KrajPochodzenia", attribute_value(partner));
  }
  MarkupLine codes(12);
  codes.attribute("RodzajTransakcji", "11");
  if (!arrivals && !origin.empty()) codes.attribute("KrajPochodzenia", attribute_value(origin));
  codes.attribute("KodTowarowy", attribute_value(trim_right(position.code)))
      .attribute("MasaNetto", number_text(position.mass));

  const std::string value = number_text(position.value);
  // A zero quantity gives two lines, with the value closing the codes line; otherwise a third line
  // carries the quantity and value.
  if (position.quantity == 0) return {goods.text(), codes.attribute("WartoscFaktury", value).ends_empty().text()};
  return {goods.text(), codes.text(),
          MarkupLine(12)
              .attribute("IloscUzupelniajacaJm", number_text(position.quantity))
              .attribute("WartoscFaktury", value)
              .ends_empty()
              .text()};
}

// Always three lines. KrajPochodzenia is written even when blank, IdKontrahenta only for
// dispatches, and the quantity only when non-zero.
std::vector<std::string> since_2022(bool arrivals, const TowarValues& position) {
  const std::string partner = trim_all(position.partner);
  MarkupLine goods = goods_line(position);
  if (!partner.empty()) goods.attribute("KrajPrzeznaczeniaWysylki", attribute_value(partner));

  MarkupLine codes(12);
  codes.attribute("RodzajTransakcji", "11")
      .attribute("KodTowarowy", attribute_value(trim_right(position.code)))
      .attribute("KrajPochodzenia", attribute_value(trim_all(position.origin)));
  if (!arrivals) codes.attribute("IdKontrahenta", attribute_value(trim_all(position.partner_id)));

  MarkupLine amounts(12);
  amounts.attribute("MasaNetto", number_text(position.mass));
  if (position.quantity != 0) amounts.attribute("IloscUzupelniajacaJm", number_text(position.quantity));
  amounts.attribute("WartoscFaktury", number_text(position.value)).ends_empty();
  return {goods.text(), codes.text(), amounts.text()};
}

}  // namespace

std::vector<std::string> towar_lines(rules::Rules rules, bool arrivals, const TowarValues& position) {
  return rules == rules::Rules::From2022 ? since_2022(arrivals, position) : classic(arrivals, position);
}

}  // namespace intra::ist
