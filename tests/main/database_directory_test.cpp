// Which directories a run accepts as the database, and that asking creates
// nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "main/database_directory.h"
#include "storage/temp_directory.h"

namespace intra {
namespace {
namespace fs = std::filesystem;

// holds_database accepts a file named firma.dbf in any letter case, or a year directory holding a
// month directory such as 26/12. A directory named like the table, a file in the month's place, or
// a non-month subdirectory does not count.
TEST(DatabaseDirectory, TheCompanyTableOrAMonthDirectoryMakesADatabase) {
  struct Case {
    const char* what;
    std::vector<std::string> files, directories;
    bool database;
  } cases[] = {
      {"empty", {}, {}, false},
      {"firma.dbf", {"firma.dbf"}, {}, true},
      {"FIRMA.DBF copied from Windows", {"FIRMA.DBF"}, {}, true},
      {"a month directory", {}, {"26/12"}, true},
      {"a year without months", {}, {"26", "26/abc"}, false},
      {"other files only", {"firma.txt", "notes.dbf"}, {"rob", "intra"}, false},
      {"a directory named firma.dbf", {}, {"firma.dbf"}, false},
      {"a file in the month's place", {"26/12"}, {"26"}, false},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh temporary directory, so files from one case never affect the next.
    testing::TempDirectory tmp;
    for (const auto& d : c.directories) fs::create_directories(tmp.path() / d);
    for (const auto& f : c.files) std::ofstream(tmp.path() / f) << "x";
    EXPECT_EQ(holds_database(tmp.path()), c.database) << c.what;
  }
}

TEST(DatabaseDirectory, ARefusalSaysWhatAndHowToMakeADemoAndCreatesNothing) {
  testing::TempDirectory tmp;
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // A refusal returns exit code 2 and writes not_a_database_message to the given stream.
  EXPECT_EQ(refuse_non_database_directory(tmp.path(), out), 2);
  std::rewind(out);
  char buffer[512] = {};
  const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  const std::string text(buffer, got);
  EXPECT_EQ(text, not_a_database_message(tmp.path()));
  EXPECT_NE(text.find(tmp.path().string() + " nie jest katalogiem bazy danych"), std::string::npos) << text;
  EXPECT_NE(text.find("dbtool demo KATALOG"), std::string::npos) << text;
  // Checking and refusing leave the directory empty.
  EXPECT_TRUE(fs::is_empty(tmp.path()));

  std::ofstream(tmp.path() / "firma.dbf") << "x";
  // Once firma.dbf exists, the result is nullopt and there is no refusal.
  EXPECT_EQ(refuse_non_database_directory(tmp.path(), stderr), std::nullopt);
}

}  // namespace
}  // namespace intra
