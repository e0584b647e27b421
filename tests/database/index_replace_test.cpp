// An index built anew replaces its old file in one step: built under the
// name ending in '$' (as.nt$) and renamed over the old one once whole. On
// a disk that fills up (0, s, 2s ... bytes free) the build either ends with
// the new index or fails leaving the old file as it was and nothing beside.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "storage/work_areas.h"
#include "support/fault_walk.h"

namespace intra {
namespace {

using testing::DiskFullFileSystem;
using testing::DiskSpace;

struct IndexReplaceTest : ::testing::Test, testing::CatalogueFixture {};

TEST_F(IndexReplaceTest, AFullDiskLeavesTheOldIndexFile) {
  std::vector<Row> rows;
  for (int i = 0; i < 3000; ++i) rows.push_back({{Value("K" + std::to_string(100000 + i * 7 % 3000))}});
  write_table("24\\05\\zo", {{"ODB", 'C', 8, 0}}, rows);
  DBSELECTAREA(3);
  ASSERT_TRUE(DBUSEAREA("24\\05\\zo", "zo", false));
  ASSERT_TRUE(DBCREATEINDEX("24\\05\\zo", "ODB"));
  DBCLOSEALL();
  const std::string old_index = bytes("24\\05\\zo.ntx");

  DiskSpace space{1u << 30};
  DiskFullFileSystem full(disk, space);
  int failed = 0;
  const std::uint64_t runs = testing::walk_disk_space(4096, [&](std::uint64_t free) {
    write_bytes("24\\05\\zo.ntx", old_index);
    WorkAreas run_areas(full);
    set_work_areas(&run_areas);
    set_file_system(&full);
    space = DiskSpace{1u << 30};
    DBSELECTAREA(3);
    EXPECT_TRUE(DBUSEAREA("24\\05\\zo", "zo", false));
    space = DiskSpace{free};
    const bool built = DBCREATEINDEX("24\\05\\zo", "DESCEND(ODB)");
    DBCLOSEALL();
    set_file_system(&files);
    set_work_areas(areas.get());
    const std::string at = std::to_string(free) + " bytes free";
    EXPECT_FALSE(disk.exists("24\\05\\zo.nt$")) << at;
    if (!built) {
      ++failed;
      EXPECT_EQ(bytes("24\\05\\zo.ntx"), old_index) << at << ": the old index was touched";
    } else {
      EXPECT_NE(bytes("24\\05\\zo.ntx"), old_index) << at;
    }
    return space.ran_out() && !HasFailure();
  });
  EXPECT_GT(failed, 0);
  std::printf("index build: %llu runs with the disk full\n", static_cast<unsigned long long>(runs));
}

}  // namespace
}  // namespace intra
