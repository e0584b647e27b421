#include "intrastat/fixed_key_index.h"

#include <gtest/gtest.h>

#include <string>

namespace intra {
namespace {

TEST(FixedKeyIndex, KeysAreNumberedInTheOrderTheyCame) {
  FixedKeyIndex index(3);
  bool added = false;
  EXPECT_EQ(index.insert("DE1", added), 0u);
  EXPECT_TRUE(added);
  EXPECT_EQ(index.insert("FR1", added), 1u);
  EXPECT_EQ(index.insert("DE1", added), 0u);
  EXPECT_FALSE(added);
  EXPECT_EQ(index.find("FR1"), 1u);
  EXPECT_EQ(index.key(1), "FR1");
  // Another width is never a key of this index.
  EXPECT_EQ(index.find("FR"), FixedKeyIndex::npos);
  EXPECT_EQ(index.find("FR1 "), FixedKeyIndex::npos);
  EXPECT_EQ(index.insert("FR", added), FixedKeyIndex::npos);
  EXPECT_FALSE(added);
  EXPECT_EQ(index.find("IT1"), FixedKeyIndex::npos);
  EXPECT_EQ(index.size(), 2u);
}

// Many keys, differing in their last bytes only, through many growths of
// the table: each keeps its number.
TEST(FixedKeyIndex, EveryKeyKeepsItsNumberAsTheTableGrows) {
  FixedKeyIndex index(11);
  auto key = [](int n) {
    std::string k = "1A" + std::to_string(1'000'000 + n);
    k.resize(11, ' ');
    return k;
  };
  bool added = false;
  for (int n = 0; n < 100'000; ++n) ASSERT_EQ(index.insert(key(n), added), static_cast<std::size_t>(n));
  for (int n = 0; n < 100'000; n += 7) ASSERT_EQ(index.find(key(n)), static_cast<std::size_t>(n));
  EXPECT_EQ(index.find(key(100'000)), FixedKeyIndex::npos);
}

}  // namespace
}  // namespace intra
