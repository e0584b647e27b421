// The scratch clean-up of the table opening, the housekeeping of the
// rebuild and the daily archive of the export directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "auxiliary_fixture.h"
#include "database/auxiliary_steps.h"

namespace intra {
namespace {

struct HousekeepingTest : ::testing::Test, testing::AuxiliaryFixture {
  // Creates the file and sets its time days_ago days before the fixture's day, which is the age
  // the clean-up judges.
  void dated(const std::string& name, int days_ago) {
    touch(name);
    date_file(name, today().plus_days(-days_ago));
  }
};

TEST_F(HousekeepingTest, OldFilesGoByTheirDirectorysRule) {
  // Each directory has its own age rule. PRN_W keeps only the day's files, and PDF keeps 30 days
  // but drops 31. DATA_WF keeps 29 and drops 31. The .WF names go as listed, with 3019.WF kept
  // even at 400 days.
  const struct {
    const char* file;
    int days_ago;
    bool kept;
  } cases[] = {
      {"PRN_W\\A.PRN", 0, true},      {"PRN_W\\B.PRN", 1, false},     {"PDF\\A.PDF", 30, true},
      {"PDF\\B.PDF", 31, false},      {"2019.WF", 31, false},         {"2020.WF", 3, true},
      {"3019.WF", 400, true},         {"DATA_WF\\X.DAT", 31, false},  {"DATA_WF\\Y.DAT", 29, true},
  };
  for (const char* dir : {"PRN_W", "PDF", "DATA_WF"}) files.make_directory(dir);
  for (const auto& c : cases) dated(c.file, c.days_ago);
  housekeeping_at_rebuild();
  for (const auto& c : cases) EXPECT_EQ(exists(c.file), c.kept) << c.file;
}

TEST_F(HousekeepingTest, ScratchDirectoriesKeepThePrintFilesAndOnlyClearWithTwoFiles) {
  files.make_directory("ROB");
  // Print files named wydruk stay whatever their case; other files in ROB go.
  for (const char* f : {"ROB\\wydruk07.prn", "ROB\\WYDRUK03.PRN", "ROB\\d07.dbf", "ROB\\euro07.dbf"}) touch(f);
  housekeeping_at_rebuild();
  EXPECT_TRUE(exists("ROB\\wydruk07.prn"));
  EXPECT_TRUE(exists("ROB\\WYDRUK03.PRN"));
  EXPECT_FALSE(exists("ROB\\d07.dbf"));
  EXPECT_FALSE(exists("ROB\\euro07.dbf"));

  // One file left alone; a missing ROB is made.
  files.make_directory("C:\\ROB");
  touch("C:\\ROB\\x.dbf");
  // C:\ROB.TXT switches on the workstation clean-up.
  touch("C:\\ROB.TXT");
  // With one file in C:\ROB nothing is removed; the clean-up needs at least two.
  clean_workstation_scratch();
  EXPECT_TRUE(exists("C:\\ROB\\x.dbf"));
  touch("C:\\ROB\\y.dbf");
  clean_workstation_scratch();
  EXPECT_FALSE(exists("C:\\ROB\\x.dbf"));
  EXPECT_FALSE(exists("C:\\ROB\\y.dbf"));
  // With ROB removed, the rebuild makes it again.
  std::filesystem::remove_all(disk.resolve("ROB"));
  housekeeping_at_rebuild();
  EXPECT_TRUE(files.is_directory("ROB"));
}

TEST_F(HousekeepingTest, MonthIndexesAndFilesWithoutExtensionGoOnlyInPairs) {
  touch("24\\05\\as.ntx");
  touch("lonely");
  // IndexFilesBefore records the index files present now. erase_not_rebuilt later deletes those of
  // them not written anew since.
  const IndexFilesBefore one;
  housekeeping_at_rebuild();
  // With a single month index and a single extensionless file, nothing is taken.
  one.erase_not_rebuilt();
  EXPECT_TRUE(exists("24\\05\\as.ntx"));
  EXPECT_TRUE(exists("lonely"));
  touch("24\\05\\zo.ntx");
  touch("24\\05\\dow1.ntx");
  touch("other");
  touch("kept.txt");
  const IndexFilesBefore three;
  // With three month indexes and two extensionless files, the extensionless ones go and the .txt
  // stays.
  housekeeping_at_rebuild();
  // The month's index files stay until the run has built its own.
  EXPECT_TRUE(exists("24\\05\\as.ntx"));
  EXPECT_TRUE(exists("24\\05\\zo.ntx"));
  EXPECT_FALSE(exists("lonely"));
  EXPECT_FALSE(exists("other"));
  EXPECT_TRUE(exists("kept.txt"));
  // as.ntx built anew (another file under its name): kept; the others go.
  touch("24\\05\\as.nt$", "new");
  // Replacing as.ntx with another file counts as a rebuild, so erase_not_rebuilt keeps it.
  ASSERT_TRUE(disk.replace("24\\05\\as.nt$", "24\\05\\as.ntx"));
  three.erase_not_rebuilt();
  EXPECT_TRUE(exists("24\\05\\as.ntx"));
  EXPECT_FALSE(exists("24\\05\\zo.ntx"));
  EXPECT_FALSE(exists("24\\05\\dow1.ntx"));
}

TEST_F(HousekeepingTest, Rob0TablesMoveWithTheMarker) {
  files.make_directory("ROB0_");
  write_bytes("ROB0_\\A.DBF", "table");
  touch("ROB0_\\B.TXT");
  // ROB0_DBF.TXT asks for the .DBF tables of ROB0_ to move into ROB0 with their contents. Other
  // files stay and the marker is removed.
  touch("ROB0_DBF.TXT");
  housekeeping_at_rebuild();
  EXPECT_EQ(bytes("ROB0\\A.DBF"), "table");
  EXPECT_FALSE(exists("ROB0_\\A.DBF"));
  EXPECT_TRUE(exists("ROB0_\\B.TXT"));
  EXPECT_FALSE(exists("ROB0_DBF.TXT"));
}

// Sets up the marker and the export directory that the archive step needs.
struct ArchiveTest : HousekeepingTest {
  ArchiveTest() {
    touch("MELTONA_O.TXT");
    files.make_directory("MELTONA_O");
  }
  // The archive is named after the fixture's day in year, month, day order.
  std::string archive() const { return "MELTONA_O\\20240517.ZIP"; }
  std::string unzip(const std::string& options) const {
    // The resolved path is single-quoted for the shell, and stderr joins stdout so errors appear
    // in the returned text.
    const std::string command = "unzip " + options + " '" + disk.resolve(archive()).string() + "' 2>&1";
    // pclose closes the pipe. When popen fails the pointer is null and the loop reads nothing.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
  }
};

TEST_F(ArchiveTest, TheDaysTextFilesArePackedUnderTheirDirectoryAndErased) {
  // 5000 bytes give deflation something to compress.
  write_bytes("MELTONA_O\\A.TXT", std::string(5000, 'a'));
  write_bytes("MELTONA_O\\B.TXT", "bbb\r\n");
  touch("MELTONA_O\\C.DAT");
  archive_exports();
  ASSERT_TRUE(exists(archive()));
  const std::string listing = unzip("-l");
  // Entries keep their directory, written with forward slashes.
  EXPECT_NE(listing.find("MELTONA_O/A.TXT"), std::string::npos) << listing;
  EXPECT_NE(listing.find("MELTONA_O/B.TXT"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("C.DAT"), std::string::npos) << listing;
  EXPECT_NE(unzip("-t").find("No errors detected"), std::string::npos);
  // -v lists the method, so Defl: shows the files were compressed; -p returns the stored bytes.
  EXPECT_NE(unzip("-v").find("Defl:"), std::string::npos);
  EXPECT_EQ(unzip("-p").substr(0, 5000), std::string(5000, 'a'));
  EXPECT_FALSE(exists("MELTONA_O\\A.TXT"));
  EXPECT_FALSE(exists("MELTONA_O\\B.TXT"));
  EXPECT_TRUE(exists("MELTONA_O\\C.DAT"));
  // The last file packed stays visible on the screen's current row.
  EXPECT_NE(con.screen().row_text(con.row()).find("MELTONA_O\\B.TXT"), std::string::npos);

  // The second rebuild of the day leaves new files for tomorrow.
  touch("MELTONA_O\\D.TXT");
  // The day's archive already exists, so this run neither packs D.TXT nor erases it.
  archive_exports();
  EXPECT_TRUE(exists("MELTONA_O\\D.TXT"));
  EXPECT_EQ(unzip("-l").find("D.TXT"), std::string::npos);
}

TEST_F(ArchiveTest, NoArchiveWithoutFilesOrWithoutTheMarker) {
  // With no .TXT in the export directory, no archive is made.
  archive_exports();
  EXPECT_FALSE(exists(archive()));
  touch("MELTONA_O\\A.TXT");
  files.remove("MELTONA_O.TXT");
  // Without the marker file nothing is packed.
  archive_exports();
  EXPECT_FALSE(exists(archive()));
  touch("MELTONA_O.TXT");
  archive_exports();  // later the same day the files are still packed
  EXPECT_TRUE(exists(archive()));
}

TEST_F(ArchiveTest, AFileThatCannotBeReadStaysForTheNextArchive) {
  touch("MELTONA_O\\A.TXT");
  touch("MELTONA_O\\B.TXT");
  // B.TXT vanishes for the writer's read (as a file another program holds
  // would fail it); every erasure is recorded.
  bool hidden = false;
  // The first open of B.TXT renames it away, so its read fails and B must be neither packed nor
  // erased.
  files.before_open = [&](std::string_view name, OpenMode) {
    if (!hidden && name == "MELTONA_O\\B.TXT") hidden = disk.rename("MELTONA_O\\B.TXT", "MELTONA_O\\B.HID");
  };
  std::vector<std::string> erased;
  files.before_remove = [&](std::string_view name) { erased.emplace_back(name); };
  archive_exports();
  ASSERT_TRUE(hidden);
  // Only the packed file is erased.
  EXPECT_EQ(erased, std::vector<std::string>{"MELTONA_O\\A.TXT"});
  EXPECT_NE(unzip("-l").find("A.TXT"), std::string::npos);
  EXPECT_EQ(unzip("-l").find("B.TXT"), std::string::npos);
}

}  // namespace
}  // namespace intra
