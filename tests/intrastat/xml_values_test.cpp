#include "intrastat/xml_values.h"

#include <gtest/gtest.h>

#include "intrastat/markup_line.h"

namespace intra::ist {
namespace {

TEST(XmlValues, TrimsAsTheLayoutSays) {
  EXPECT_EQ(trim_all("  a b  "), "a b");
  EXPECT_EQ(trim_left("  a b  "), "a b  ");
  EXPECT_EQ(trim_right("  a b  "), "  a b");
  EXPECT_EQ(trim_all("    "), "");
}

TEST(XmlValues, WholeNumbersInPositions) {
  struct Case {
    double number;
    int positions;
    const char* text;
  };
  const Case cases[] = {
      {150, 10, "       150"}, {-120, 10, "      -120"}, {0, 4, "   0"},
      {9999, 4, "9999"},        {10000, 4, "****"},        {-1000, 4, "****"},
  };
  for (const Case& c : cases) EXPECT_EQ(in_positions(c.number, c.positions), c.text) << c.number;
  EXPECT_EQ(whole_number(7), "7");
  EXPECT_EQ(whole_number(-120), "-120");
}

TEST(XmlValues, PolishLettersReachIso88592) {
  EXPECT_EQ(attribute_value("\x9d\xa2\x64\xab & Syn"), "\xa3\xf3\x64\xbc &amp; Syn");  // "Łódź & Syn"
}

TEST(XmlValues, MarkupCharactersBecomeEntities) {
  EXPECT_EQ(attribute_value("A&B <x> \"q\" 'a'"), "A&amp;B &lt;x&gt; &quot;q&quot; 'a'");
}

TEST(MarkupLine, BlanksBetweenAttributesButNotAfterTheIndentation) {
  EXPECT_EQ(MarkupLine(3).open("E").attribute("a", "1").attribute("b", "2").text(), "   <E a=\"1\" b=\"2\"");
  EXPECT_EQ(MarkupLine(6).attribute("a", "1").ends_open().text(), "      a=\"1\">");
  EXPECT_EQ(MarkupLine(9).attribute("a", "").ends_empty().text(), "         a=\"\" />");
}

}  // namespace
}  // namespace intra::ist
