/*
 * Tests how program paths in DOS form (backslashes or slashes, any letter case, an optional drive
 * letter, code page 852 letters) become real paths, and the file system built on that mapping.
 * MapperFixture gives each test a temporary directory holding "db" and "drives", and a
 * DosPathMapper rooted at "db". Existing components are found whatever their case and missing ones
 * keep the program's spelling. Drive paths go under "drives" or an explicit drive entry. New names
 * with Polish letters are written in UTF-8, and lookups find either encoding.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "storage/file_system.h"
#include "temp_directory.h"

namespace intra {
namespace {
namespace fs = std::filesystem;

using testing::TempDirectory;

// Creates the parent directories first, so a test can place a one-byte file at any depth before
// mapping it.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// Members initialize in declaration order, so tmp must come before db, drives and mapper. SetUp
// creates only db; "drives" exists only once a test touches a file under it.
struct MapperFixture : ::testing::Test {
  TempDirectory tmp;
  fs::path db = tmp.path() / "db";
  fs::path drives = tmp.path() / "drives";
  DosPathMapper mapper{db, DriveMap{drives, {}}};
  void SetUp() override { fs::create_directories(db); }
};

TEST_F(MapperFixture, FindsExistingComponentsWhateverTheirCase) {
  touch(db / "24" / "05" / "AS.DBF");
  touch(db / "Rob" / "Wydruk05.PRN");
  touch(db / "FIRMA.DBF");
  struct Case {
    const char* dos;
    fs::path expected;
  } cases[] = {
      {"24\\05\\as.dbf", db / "24" / "05" / "AS.DBF"},
      {"24/05/As.Dbf", db / "24" / "05" / "AS.DBF"},
      {"rob\\wydruk05.prn", db / "Rob" / "Wydruk05.PRN"},
      {"firma.dbf", db / "FIRMA.DBF"},
      {".\\firma.dbf", db / "FIRMA.DBF"},
      // Missing components keep the spelling the program wrote.
      {"rob\\euro05.dbf", db / "Rob" / "euro05.dbf"},
      {"intra\\Intra.dbf", db / "intra" / "Intra.dbf"},
  };
  // The expected paths show that "." components are dropped and both separators are accepted.
  for (const Case& c : cases) EXPECT_EQ(mapper.map(c.dos), c.expected) << c.dos;
}

TEST_F(MapperFixture, ExactSpellingWinsOverOtherCases) {
  touch(db / "as.dbf");
  touch(db / "AS.DBF");
  EXPECT_EQ(mapper.map("AS.DBF"), db / "AS.DBF");
  EXPECT_EQ(mapper.map("as.dbf"), db / "as.dbf");
  // "As.dbf" matches neither file exactly, so a case-insensitive match decides, and "AS.DBF" sorts
  // before "as.dbf" because uppercase ASCII codes are lower.
  EXPECT_EQ(mapper.map("As.dbf"), db / "AS.DBF");  // first in name order
}

TEST_F(MapperFixture, DrivePathsGoUnderTheDriveDirectory) {
  touch(drives / "c" / "vat_rob" / "program.dbf");
  // A drive with no entry of its own maps to "drives/" plus the lowercase letter. An entry such as
  // D replaces that directory, and a path starting with '/' is returned unchanged.
  EXPECT_EQ(mapper.map("C:\\VAT_ROB\\PROGRAM.DBF"), drives / "c" / "vat_rob" / "program.dbf");
  EXPECT_EQ(mapper.map("c:\\rob\\x.txt"), drives / "c" / "rob" / "x.txt");
  DosPathMapper explicit_drive{db, DriveMap{drives, {{'D', tmp.path() / "dee"}}}};
  EXPECT_EQ(explicit_drive.map("d:\\a\\b"), tmp.path() / "dee" / "a" / "b");
  EXPECT_EQ(mapper.map("/etc/hostname"), fs::path("/etc/hostname"));
}

TEST(Wildcard, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"strukt*.dbf", "STRUKT05.DBF", true}, {"strukt*.dbf", "strukt.dbf", true},
      {"strukt??.dbf", "strukt5.dbf", false}, {"*.*", "anything", true},
      {"*.ntx", "as.dbf", false},           {"as?.ntx", "as2.ntx", true},
  };
  // By these cases, each '?' before ".dbf" needs a character of its own, so "strukt5" with one
  // character fails against two.
  for (const Case& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(MapperFixture, FileSystemOperationsTakeDosNames) {
  PosixFileSystem files{mapper};
  touch(db / "ROB" / "A.TXT");
  EXPECT_TRUE(files.exists("rob\\a.txt"));
  EXPECT_TRUE(files.rename("rob\\a.txt", "rob\\b.txt"));
  // The existing "ROB" keeps its case on disk, while the new last component keeps the program's
  // lowercase spelling.
  EXPECT_TRUE(fs::exists(db / "ROB" / "b.txt"));
  EXPECT_TRUE(files.make_directory("intra\\x"));
  EXPECT_TRUE(files.is_directory("INTRA\\X"));
  const auto listed = files.list("rob\\*.TXT");
  ASSERT_EQ(listed.size(), 1u);
  // list returns names as spelled on disk, ignoring the case of the pattern.
  EXPECT_EQ(listed[0].name, "b.txt");
  EXPECT_FALSE(files.remove("rob\\missing.txt"));
  // A failed remove leaves a nonzero last_error behind.
  EXPECT_NE(files.last_error(), 0);
}

// Polish letters in the program's names are code page 852 bytes: "ŁÓDŹ"
// is 9D E0 44 8D, "łódź" 88 A2 64 AB.
constexpr const char* kLodzUpper852 = "\x9D\xE0\x44\x8D";
constexpr const char* kLodzLower852 = "\x88\xA2\x64\xAB";

TEST_F(MapperFixture, NewNamesWithPolishLettersGoToDiskInUtf8) {
  PosixFileSystem files{mapper};
  const std::string raport = std::string("TXT\\RAPORT_") + kLodzUpper852 + ".TXT";
  ASSERT_TRUE(files.make_directory("TXT"));
  ASSERT_TRUE(files.open(raport, OpenMode::CreateTruncate));
  EXPECT_TRUE(fs::exists(db / "TXT" / "RAPORT_ŁÓDŹ.TXT"));
  // Directories too, and every component after a missing one.
  ASSERT_TRUE(files.make_directory(std::string("PDF\\") + kLodzLower852 + "\\" + kLodzUpper852));
  EXPECT_TRUE(fs::is_directory(db / "PDF" / "łódź" / "ŁÓDŹ"));
  EXPECT_EQ(mapper.map(std::string("nowy\\") + kLodzLower852 + ".txt"), db / "nowy" / "łódź.txt");
}

TEST_F(MapperFixture, LookupsFindEitherFormWhateverTheCaseOfThePolishLetters) {
  touch(db / "TXT" / "łódź.txt");                              // UTF-8, as this program writes
  touch(db / "OLD" / (std::string(kLodzUpper852) + ".TXT"));   // code page 852 bytes, from an old copy
  struct Case {
    std::string dos;
    fs::path expected;
  } cases[] = {
      {std::string("txt\\") + kLodzLower852 + ".txt", db / "TXT" / "łódź.txt"},
      {std::string("TXT\\") + kLodzUpper852 + ".TXT", db / "TXT" / "łódź.txt"},
      {std::string("old\\") + kLodzUpper852 + ".txt", db / "OLD" / (std::string(kLodzUpper852) + ".TXT")},
      {std::string("old\\") + kLodzLower852 + ".TXT", db / "OLD" / (std::string(kLodzUpper852) + ".TXT")},
      // "LODZ" is another name: no letter matches without its accent.
      {"txt\\lodz.txt", db / "TXT" / "lodz.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(mapper.map(c.dos), c.expected) << c.dos;
  PosixFileSystem files{mapper};
  EXPECT_TRUE(files.exists(std::string("Txt\\") + kLodzUpper852 + ".Txt"));
  // program_name_of turns a UTF-8 disk name back into code page 852 bytes; a name that is not
  // valid UTF-8 comes back unchanged.
  EXPECT_EQ(program_name_of("łódź.txt"), std::string(kLodzLower852) + ".txt");
  EXPECT_EQ(program_name_of(std::string(kLodzUpper852)), kLodzUpper852);  // not UTF-8: as it is
  EXPECT_EQ(disk_name_of("as.dbf"), "as.dbf");
}

// "t.dbf" and "T.DBF" reach the same file, so a lock through one open refuses the same byte
// through the other. The next byte stays free, and a write through one open is read back through
// the other.
TEST_F(MapperFixture, RangeLocksExcludeOtherOpensOfTheSameFile) {
  PosixFileSystem files{mapper};
  auto a = files.open("t.dbf", OpenMode::CreateTruncate);
  auto b = files.open("T.DBF", OpenMode::ReadWrite);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->lock(1000, 1, true));
  EXPECT_FALSE(b->lock(1000, 1, true));
  EXPECT_TRUE(b->lock(1001, 1, true));
  EXPECT_TRUE(a->unlock(1000, 1));
  EXPECT_TRUE(b->lock(1000, 1, true));
  EXPECT_EQ(a->write_at(0, "abc", 3), 3);
  char buf[4] = {};
  EXPECT_EQ(b->read_at(0, buf, 3), 3);
  EXPECT_STREQ(buf, "abc");
}

}  // namespace
}  // namespace intra
