#include "runtime/iso8859_2.h"

#include <gtest/gtest.h>

#include <string>

namespace intra {
namespace {

TEST(Iso88592, PolishLettersBothWaysAndMissingCharactersAsQuestionMarks) {
  // "Łódź" and "ĄĘŚŻąęśż" in code page 852 and in ISO-8859-2.
  const std::string cp852 = "\x9d\xa2\x64\xab \xa4\xa8\x97\xbd\xa5\xa9\x98\xbe";
  const std::string iso = "\xa3\xf3\x64\xbc \xa1\xca\xa6\xaf\xb1\xea\xb6\xbf";
  EXPECT_EQ(cp852_to_iso8859_2(cp852), iso);
  EXPECT_EQ(iso8859_2_to_cp852(iso), cp852);
  std::string in_place = iso;
  iso8859_2_to_cp852(in_place.data(), in_place.size());
  EXPECT_EQ(in_place, cp852);
  // A box-drawing character has no place in ISO-8859-2; control bytes and
  // ASCII pass unchanged, and lengths stay.
  EXPECT_EQ(cp852_to_iso8859_2("a\xc4z\r\n"), "a?z\r\n");
  EXPECT_EQ(iso8859_2_to_cp852(std::string("\x1b(s3B\x00", 6)), std::string("\x1b(s3B\x00", 6));
}

}  // namespace
}  // namespace intra
