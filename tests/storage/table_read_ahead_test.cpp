// Records read ahead in blocks: a walk in record order over a table held
// exclusively reads its records a block at a time and sees its own writes;
// a table open shared reads every record by itself, so another station's
// change is seen at the next visit.
#include <gtest/gtest.h>

#include "ntx_test_support.h"
#include "table_fixture.h"

namespace intra::testing {
namespace {

struct TableReadAheadTest : ::testing::Test, TableFixture {
  FaultyFileSystem faulty{files};

  TableReadAheadTest() {
    EXPECT_TRUE(create("walk", {{"N", 'N', 6, 0}, {"T", 'C', 12, 0}}));
    auto t = open("walk", false);
    for (int i = 1; i <= 500; ++i) {
      EXPECT_TRUE(t->append());
      EXPECT_TRUE(t->put(0, Value(i)));
      EXPECT_TRUE(t->put(1, Value("R" + std::to_string(i))));
    }
    EXPECT_TRUE(t->close());
  }

  std::unique_ptr<Table> open_through_faulty(bool shared) {
    TableError error;
    auto t = Table::open(faulty, "walk", OpenOptions{shared, false}, error);
    EXPECT_TRUE(t) << error.message();
    return t;
  }

  static double number(Table& t, std::uint32_t n) {
    Value v;
    EXPECT_TRUE(t.go_to(n));
    EXPECT_TRUE(t.get(0, v)) << t.error().message();
    return v.is_number() ? v.number() : -1;
  }
};

TEST_F(TableReadAheadTest, AnExclusiveWalkReadsItsRecordsInBlocks) {
  auto t = open_through_faulty(false);
  for (std::uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(number(*t, n), n);
  // The rest of the walk comes from the block: the file is not read again.
  faulty.switches.fail_reads = true;
  for (std::uint32_t n = 4; n <= 200; ++n) ASSERT_EQ(number(*t, n), n);
  // A jump out of the block reads that record by itself.
  Value v;
  ASSERT_TRUE(t->go_to(1));
  EXPECT_FALSE(t->get(0, v));
  EXPECT_EQ(t->error().kind, TableErrorKind::ReadError);
}

TEST_F(TableReadAheadTest, AnExclusiveWalkSeesItsOwnWrites) {
  auto t = open(("walk"), false);
  // Every record changed on the way, some before the block reached them.
  for (std::uint32_t n = 1; n <= 500; ++n) {
    ASSERT_EQ(number(*t, n), n);
    ASSERT_TRUE(t->put(0, Value(static_cast<double>(n) * 2)));
    if (n + 5 <= 500 && n % 50 == 0) {
      ASSERT_TRUE(t->go_to(n + 5));
      ASSERT_TRUE(t->put(1, Value("EARLY")));
    }
  }
  for (std::uint32_t n = 1; n <= 500; ++n) ASSERT_EQ(number(*t, n), n * 2.0) << n;
  Value v;
  ASSERT_TRUE(t->go_to(105));
  ASSERT_TRUE(t->get(1, v));
  EXPECT_EQ(v.text(), "EARLY       ");
  // Pack drops what was read ahead: the walk afterwards reads the packed table.
  for (std::uint32_t n = 2; n <= 500; n += 2) {
    ASSERT_TRUE(t->go_to(n));
    ASSERT_TRUE(t->delete_record());
  }
  ASSERT_TRUE(t->pack());
  ASSERT_EQ(t->record_count(), 250u);
  for (std::uint32_t n = 1; n <= 250; ++n) ASSERT_EQ(number(*t, n), (2.0 * n - 1) * 2) << n;
  ASSERT_TRUE(t->close());
  auto again = open("walk", false);
  for (std::uint32_t n = 1; n <= 250; ++n) ASSERT_EQ(number(*again, n), (2.0 * n - 1) * 2) << n;
}

TEST_F(TableReadAheadTest, ASharedWalkSeesAnotherStationsChangeAtOnce) {
  auto reader = open("walk", true);
  auto writer = open("walk", true);
  for (std::uint32_t n = 1; n <= 10; ++n) ASSERT_EQ(number(*reader, n), n);
  ASSERT_TRUE(writer->go_to(11));
  ASSERT_TRUE(writer->lock_record(11));
  ASSERT_TRUE(writer->put(0, Value(-11)));
  ASSERT_TRUE(writer->unlock_all());
  EXPECT_EQ(number(*reader, 11), -11);
}

}  // namespace
}  // namespace intra::testing
