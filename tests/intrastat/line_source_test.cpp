// The walk of the document lines hands the wanted lines to a second
// thread: they reach the sink completed and in the table's order, and a
// sink that fails ends the walk with its failure, in the caller's thread.
#include "intrastat/line_source.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "collection_fixture.h"
#include "intrastat/declaration_publics.h"
#include "runtime/run_settings.h"
#include "storage/table.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

using testing::Line;

struct LineSourceTest : ::testing::Test, testing::CollectionFixture {
  // Enough lines for many batches: sales (every third a purchase, not
  // wanted), product A<n mod 7>, document n / 3.
  void SetUp() override {
    stock({{"1", "A0      ", "09011100", "", 0, 0}, {"1", "A1      ", "09011200", "", 0, 0}});
    contractors("zo", 3, {{"K_DE    ", "DE", "UE "}});
    std::vector<Line> lines;
    std::vector<testing::Header> headers;
    for (int n = 0; n < kLines; ++n) {
      const std::string nrd = std::to_string(n / 3);
      lines.push_back({n % 3 == 2 ? "Z" : "S", "FV ", nrd, "O", "K_DE    ", "1", "A" + std::to_string(n % 7), 1,
                       static_cast<double>(n + 1)});
      if (n % 3 == 0) headers.push_back({"FV ", nrd, "S", "EUR", 4});
    }
    documents(lines, headers);
  }
  static constexpr int kLines = 5000;
};

TEST_F(LineSourceTest, WantedLinesArriveCompletedInTheTablesOrder) {
  std::vector<std::int64_t> records, values;
  int known = 0;
  read_document_lines(area(5), area(6), header_from_publics(), [&](const DocumentLine& line) {
    records.push_back(line.record);
    values.push_back(line.value_hundredths * line.rate_millionths / 100'000'000);
    known += line.product.found && line.header_found && line.contractor_found ? 1 : 0;
  });
  ASSERT_EQ(records.size(), 3334u);  // the sales
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::int64_t n = static_cast<std::int64_t>(i / 2 * 3 + i % 2);  // 0, 1, 3, 4, 6, ...
    ASSERT_EQ(records[i], n + 1);
    ASSERT_EQ(values[i], 4 * (n + 1));  // converted at the document's rate
  }
  EXPECT_EQ(known, 954);  // the lines of A0 and A1 (n mod 7 = 0 or 1), the others unknown products
}

TEST_F(LineSourceTest, ASinkThatFailsEndsTheWalkWithItsFailure) {
  int seen = 0;
  EXPECT_THROW(read_document_lines(area(5), area(6), header_from_publics(),
                                   [&](const DocumentLine&) {
                                     if (++seen == 2500) throw std::runtime_error("sink failed");
                                   }),
               std::runtime_error);
  EXPECT_EQ(seen, 2500);
  // The tables are usable afterwards: the next walk runs to its end.
  int again = 0;
  read_document_lines(area(5), area(6), header_from_publics(), [&](const DocumentLine&) { ++again; });
  EXPECT_EQ(again, 3334);
}

// The headers are read many records at a time. When such a read fails,
// the rest goes record by record: a record that still cannot be read
// reaches the error handler and its document is not known; every other
// document is, and its lines are converted at its rate.
TEST_F(LineSourceTest, HeadersReadRecordByRecordAfterAFailedBulkRead) {
  std::uint64_t first = ~0ull, fifth = 0;
  std::size_t length = 0;  // known once the table is open
  files.fail_read = [&](std::string_view name, std::uint64_t offset, std::size_t size) {
    if (name.find("dowod.dbf") == std::string_view::npos || offset < first) return false;
    return size > length || offset == fifth;
  };
  // The headers opened again, through the failing reads.
  DBSELECTAREA(6);
  DBCLOSEAREA();
  ASSERT_TRUE(DBUSEAREA("26\\12\\dowod", "dowod", true));
  ASSERT_TRUE(ORDLISTADD("26\\12\\dowod1"));
  const Table& headers = area(6).table();
  length = static_cast<std::size_t>(headers.record_length());
  first = static_cast<std::uint64_t>(headers.header_length());
  fifth = first + 4 * length;
  std::size_t known = 0, lines = 0;
  read_document_lines(area(5), area(6), header_from_publics(), [&](const DocumentLine& line) {
    ++lines;
    if (line.document_number == "4       ") {
      EXPECT_FALSE(line.header_found);
    } else {
      ASSERT_TRUE(line.header_found) << line.document_number;
      EXPECT_EQ(line.rate_millionths, 4'000'000);
      ++known;
    }
  });
  EXPECT_EQ(lines, 3334u);
  EXPECT_EQ(known, 3334u - 2);  // document 4: lines 12 and 13 (14 is a purchase)
  ASSERT_FALSE(handler.errors.empty());
  EXPECT_NE(handler.errors.front().summary().find("dowod"), std::string::npos) << handler.errors.front().summary();
}

// The walk reads the lines where they are made: deleted lines count for
// nothing (unless deleted records are shown), and a line that cannot be
// read is lost alone, its failure going to the error handler; its
// neighbours, read with it at first, are read again one by one.
TEST_F(LineSourceTest, DeletedLinesCountForNothingAndAnUnreadableOneGoesToTheHandler) {
  {
    TableError error;
    auto other = Table::open(files, "26\\12\\dow", OpenOptions{true, false}, error);  // another station
    ASSERT_TRUE(other) << error.message();
    for (const std::uint32_t recno : {1u, 4u}) {
      ASSERT_TRUE(other->go_to(recno) && other->lock_record(recno));
      ASSERT_TRUE(other->delete_record());
      ASSERT_TRUE(other->unlock_all());
    }
  }
  std::uint64_t seventh = 0;
  std::size_t length = 0;
  files.fail_read = [&](std::string_view name, std::uint64_t offset, std::size_t size) {
    if (name.find("dow.dbf") == std::string_view::npos || length == 0) return false;
    return offset <= seventh && seventh < offset + size;
  };
  // The lines opened again, through the failing reads.
  DBSELECTAREA(5);
  DBCLOSEAREA();
  ASSERT_TRUE(DBUSEAREA("26\\12\\dow", "dow", true));
  const Table& lines = area(5).table();
  length = static_cast<std::size_t>(lines.record_length());
  seventh = static_cast<std::uint64_t>(lines.header_length()) + 6 * length;

  std::vector<std::int64_t> records;
  read_document_lines(area(5), area(6), header_from_publics(),
                      [&](const DocumentLine& line) { records.push_back(line.record); });
  ASSERT_EQ(records.size(), 3334u - 3);
  EXPECT_EQ(std::vector<std::int64_t>(records.begin(), records.begin() + 4), (std::vector<std::int64_t>{2, 5, 8, 10}));
  ASSERT_EQ(handler.errors.size(), 1u);
  EXPECT_NE(handler.errors.front().summary().find("dow"), std::string::npos) << handler.errors.front().summary();

  // Deleted records shown: the deleted lines count again.
  run_settings().deleted_hidden = false;
  records.clear();
  read_document_lines(area(5), area(6), header_from_publics(),
                      [&](const DocumentLine& line) { records.push_back(line.record); });
  run_settings().deleted_hidden = true;
  EXPECT_EQ(records.size(), 3334u - 1);
  EXPECT_TRUE(run_settings().deleted_hidden);
}

}  // namespace
}  // namespace intra
