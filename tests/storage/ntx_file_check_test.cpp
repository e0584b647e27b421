/*
 * Builds a 300-record table with two indexes, t1 on INDEKS and t2 on NAZWA, then gives
 * index_file_problem sound and damaged copies of t1.ntx. An empty result means the file passes.
 * Any other result must start with the file name and name the damage.
 */
#include <gtest/gtest.h>

#include "storage/index_list.h"
#include "storage/ntx_file_check.h"
#include "table_fixture.h"

namespace intra {
namespace {

struct NtxFileCheckTest : ::testing::Test, testing::TableFixture {
  // An index on INDEKS of a table of `records` records, and one on NAZWA.
  void SetUp() override {
    ASSERT_TRUE(create("t", {{"INDEKS", 'C', 8, 0}, {"NAZWA", 'C', 20, 0}}));
    auto table = open("t", false);
    ASSERT_TRUE(table);
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(table->append());
      ASSERT_TRUE(table->put(0, Value("I" + std::to_string(i))));
      ASSERT_TRUE(table->put(1, Value("N" + std::to_string(i))));
    }
    ASSERT_TRUE(table->commit());
    IndexList indexes(*table, "t");
    ASSERT_TRUE(indexes.create("t1", "indeks"));
    ASSERT_TRUE(indexes.create("t2", "nazwa"));
  }
  // Writes v as four little-endian bytes into a copy; for example, 1030 at offset 4 becomes 06 04
  // 00 00.
  std::string with_u32(std::string b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
  }
};

TEST_F(NtxFileCheckTest, ASoundFileOfItsKeyPassesAndDamageIsNamed) {
  EXPECT_EQ(index_file_problem(files, "t1", "indeks"), "");
  // The expected key is compared without regard to case and with a trailing space ignored; an
  // empty expected key is accepted as well.
  EXPECT_EQ(index_file_problem(files, "t1", "INDEKS "), "");  // as key texts are read
  EXPECT_EQ(index_file_problem(files, "t1", ""), "");
  const std::string good = bytes("t1.ntx");
  // At least three 1024-byte pages, so the header-only cut and the patched offsets 4 and 8 all
  // fall inside the file.
  ASSERT_GE(good.size(), 3 * 1024u);
  struct Case {
    const char* what;
    std::string content;
    const char* problem;
  } cases[] = {
      {"another table's index copied over it", bytes("t2.ntx"), "t1.ntx: key nazwa is not indeks"},
      {"cut short", good.substr(0, good.size() - 100), "is not a whole number of pages"},
      {"header only", good.substr(0, 1024), "is not a whole number of pages"},
      {"root outside", with_u32(good, 4, static_cast<std::uint32_t>(good.size())), "root"},
      {"root not a page", with_u32(good, 4, 1030), "root 1030 outside the file"},
      {"free page outside", with_u32(good, 8, 1u << 30), "free page"},
      {"type word 0x46", "\x46" + good.substr(1), "type word"},
      {"zeros", std::string(good.size(), '\0'), "t1.ntx"},
  };
  for (const Case& c : cases) {
    write_bytes("t1.ntx", c.content);
    const std::string problem = index_file_problem(files, "t1", "indeks");
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    // rfind with position 0 succeeds only at the start, so each problem must begin with the file
    // name.
    EXPECT_EQ(problem.rfind("t1.ntx", 0), 0u) << c.what << ": " << problem;
  }
  files.remove("t1.ntx");
  EXPECT_EQ(index_file_problem(files, "t1", "indeks"), "t1.ntx: missing");
}

}  // namespace
}  // namespace intra
