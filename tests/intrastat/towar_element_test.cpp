/*
 * Checks the lines towar_lines gives for one Towar element under each rule set, for arrivals
 * (second argument true) and for dispatches. Every case starts from the same padded position and
 * changes only partner, origin, id and quantity. This way differences in attribute order, line
 * breaks and left-out attributes can be compared directly.
 */
#include "intrastat/towar_element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace intra::ist {
namespace {

using Lines = std::vector<std::string>;
using rules::Rules;

// A position as the declaration table holds it: padded texts.
TowarValues position(const std::string& partner, const std::string& origin, const std::string& id, double quantity) {
  TowarValues p;
  p.number = 3;
  // The quotes and the slash are dropped and the padding trimmed, giving OpisTowaru KAWA PRIMA
  // 12KG.
  p.description = "KAWA \"PRIMA\" 1/2KG             ";
  p.partner = partner;
  p.origin = origin;
  p.code = "09011100";
  p.partner_id = id;
  p.mass = 120;
  p.quantity = quantity;
  p.value = -4500;
  return p;
}

TEST(TowarElement, From2022Dispatch) {
  // A From2022 dispatch puts the origin and the trimmed partner id on the second line, and the
  // quantity goes on the third line only when it is nonzero.
  EXPECT_EQ(towar_lines(Rules::From2022, false, position("DE", "CN", "DE123456789         ", 300)),
            (Lines{"         <Towar PozId=\"3\" OpisTowaru=\"KAWA PRIMA 12KG\" KrajPrzeznaczeniaWysylki=\"DE\"",
                   "            RodzajTransakcji=\"11\" KodTowarowy=\"09011100\" KrajPochodzenia=\"CN\" "
                   "IdKontrahenta=\"DE123456789\"",
                   "            MasaNetto=\"120\" IloscUzupelniajacaJm=\"300\" WartoscFaktury=\"-4500\" />"}));
  // No quantity: the amounts' line has the mass and the value only.
  EXPECT_EQ(towar_lines(Rules::From2022, false, position("DE", "QU", "QV999999999999", 0))[2],
            "            MasaNetto=\"120\" WartoscFaktury=\"-4500\" />");
}

TEST(TowarElement, From2022Arrival) {
  // An arrival carries no IdKontrahenta, even under From2022.
  EXPECT_EQ(towar_lines(Rules::From2022, true, position("DE", "CN", "", 0)),
            (Lines{"         <Towar PozId=\"3\" OpisTowaru=\"KAWA PRIMA 12KG\" KrajPrzeznaczeniaWysylki=\"DE\"",
                   "            RodzajTransakcji=\"11\" KodTowarowy=\"09011100\" KrajPochodzenia=\"CN\"",
                   "            MasaNetto=\"120\" WartoscFaktury=\"-4500\" />"}));
  // A blank partner leaves out the partner country, never the origin.
  EXPECT_EQ(towar_lines(Rules::From2022, true, position("  ", "IT", "", 0))[0],
            "         <Towar PozId=\"3\" OpisTowaru=\"KAWA PRIMA 12KG\"");
}

TEST(TowarElement, ClassicLayoutUnchanged) {
  // The classic arrival puts KrajPochodzenia on the first line with the partner's DE, not the
  // position's CN, and puts all amounts on the second line.
  EXPECT_EQ(towar_lines(Rules::Classic, true, position("DE", "CN", "", 0)),
            (Lines{"         <Towar PozId=\"3\" OpisTowaru=\"KAWA PRIMA 12KG\" KrajPrzeznaczeniaWysylki=\"DE\" "
                   "KrajPochodzenia=\"DE\"",
                   "            RodzajTransakcji=\"11\" KodTowarowy=\"09011100\" MasaNetto=\"120\" "
                   "WartoscFaktury=\"-4500\" />"}));
  // A blank origin leaves KrajPochodzenia out and the id DE1 is not written. A nonzero quantity
  // pushes IloscUzupelniajacaJm and the value to a third line.
  EXPECT_EQ(towar_lines(Rules::Classic, false, position("DE", "  ", "DE1", 300)),
            (Lines{"         <Towar PozId=\"3\" OpisTowaru=\"KAWA PRIMA 12KG\" KrajPrzeznaczeniaWysylki=\"DE\"",
                   "            RodzajTransakcji=\"11\" KodTowarowy=\"09011100\" MasaNetto=\"120\"",
                   "            IloscUzupelniajacaJm=\"300\" WartoscFaktury=\"-4500\" />"}));
  // A merged dispatch position with its origin filled.
  EXPECT_EQ(towar_lines(Rules::Classic, false, position("DE", "PL", "", 0))[1],
            "            RodzajTransakcji=\"11\" KrajPochodzenia=\"PL\" KodTowarowy=\"09011100\" MasaNetto=\"120\" "
            "WartoscFaktury=\"-4500\" />");
}

}  // namespace
}  // namespace intra::ist
