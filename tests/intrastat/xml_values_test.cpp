/*
 * Checks the helpers that turn table texts into attribute values: trimming, numbers in fixed
 * positions, conversion to ISO-8859-2, entity escaping and removal of control bytes. It also
 * checks MarkupLine's spacing.
 */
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
  // Numbers are right-aligned in the given width. Both -1000 and 10000 need five places, so they
  // overflow four and become asterisks.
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
  // The apostrophe is left as it is; only &, <, > and the double quote become entities.
  EXPECT_EQ(attribute_value("A&B <x> \"q\" 'a'"), "A&amp;B &lt;x&gt; &quot;q&quot; 'a'");
}

TEST(XmlValues, NoCharacterXml10DoesNotAllowReachesAValue) {
  using namespace std::string_literals;
  struct Case {
    std::string text, value;
  };
  const Case cases[] = {
      {"HURT\x01SKLEP"s, "HURTSKLEP"s},         // other control bytes are dropped
      {"A\0B\x1f\x1b"s, "AB"s},
      {"A\tB\r\nC"s, "A B  C"s},               // tab, CR, LF: what a parser makes of them
      {"\x7f\x80 \x9d"s, "\x7f\xc7 \xa3"s},  // 0x7F and up are characters (code page 852 converted)
      {"PLAIN & TEXT"s, "PLAIN &amp; TEXT"s},
  };
  for (const Case& c : cases) EXPECT_EQ(attribute_value(c.text), c.value);
  // Each byte below 0x20 on its own becomes nothing or a single blank, and has_control_bytes flags
  // every one of them, tab, CR and LF included.
  for (unsigned byte = 0; byte < 0x20; ++byte) {
    const std::string value = attribute_value(std::string(1, static_cast<char>(byte)));
    EXPECT_TRUE(value.empty() || value == " ") << byte;
    EXPECT_TRUE(has_control_bytes(std::string(1, static_cast<char>(byte)))) << byte;
  }
  EXPECT_FALSE(has_control_bytes("HURT & SKLEP \x9d\xe0\x44\x8d \x7f"));
}

TEST(MarkupLine, BlanksBetweenAttributesButNotAfterTheIndentation) {
  // A blank goes before each attribute except right after the indentation, and ends_empty adds a
  // blank before />.
  EXPECT_EQ(MarkupLine(3).open("E").attribute("a", "1").attribute("b", "2").text(), "   <E a=\"1\" b=\"2\"");
  EXPECT_EQ(MarkupLine(6).attribute("a", "1").ends_open().text(), "      a=\"1\">");
  EXPECT_EQ(MarkupLine(9).attribute("a", "").ends_empty().text(), "         a=\"\" />");
}

}  // namespace
}  // namespace intra::ist
