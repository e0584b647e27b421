// dbtool's index commands in-process: building, listing, seeking and
// checking indexes, with the indexes damaged or gone stale under the check.
#include <gtest/gtest.h>

#include <sstream>

#include "dbtool_fixture.h"
#include "dbtool/dbtool.h"
#include "storage/index_list.h"
#include "storage/ntx_index.h"

namespace intra {
namespace {

// The exit code plus the captured standard output and error of one in-process run.
struct Outcome {
  int code;
  std::string out, err;
};

// Reads a little-endian 16-bit word at offset at; e.g. bytes 0x82 0x00 give 0x82 | 0 << 8 = 130.
// Used for header words of the .dbf and .ntx files.
std::uint16_t u16_at(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Seven records: a character key with a prefix and an equal pair, numbers
// on both sides of zero, dates with an empty one; record 6 is deleted.
const char* const kGoodsCsv =
    "INDEKS,ILOSC,DATA\n"
    "B2,-5,20240131\n"
    "A1,12.5,20231231\n"
    "C3,-10,\n"
    "AB,0,20240131\n"
    "B2,7,20240101\n"
    "D4,-0.25,20240131\n"
    "E5,99999.99,20250615\n";

// Each test starts from towary with three fields, the seven records of kGoodsCsv, record 6
// deleted, and three indexes: a character key, a numeric key and a compound date-plus-code key.
struct DbtoolIndexTest : ::testing::Test, testing::DbtoolFixture {
  Outcome run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = run_dbtool(std::move(args), out, err);
    return {code, out.str(), err.str()};
  }
  std::string ok(std::vector<std::string> args) {
    const Outcome o = run(std::move(args));
    EXPECT_EQ(o.code, 0) << o.err << o.out;
    EXPECT_EQ(o.err, "");
    return o.out;
  }
  void SetUp() override {
    ok({"create", "towary,INDEKS,C,10,0,ILOSC,N,8,2,DATA,D,8,0"});
    write_file("in.csv", kGoodsCsv);
    ok({"import", "towary", "in.csv"});
    // Record 6 is deleted before the indexes are built, so keys still lists it while seek and
    // check pass it over.
    delete_records("towary", {6});
    ok({"index", "towary", "indeks", "INDEKS"});
    ok({"index", "towary", "ilosc.ntx", "ILOSC"});
    ok({"index", "towary", "data", "DTOS(DATA)+INDEKS"});
  }
  // The table's file, with `change` applied to the bytes of record `recno`.
  void patch_record(std::uint32_t recno, std::size_t field_offset, const std::string& bytes_there) {
    // Record recno starts at header + length * (recno - 1), with the header length at offset 8 and
    // the record length at offset 10. For towary, header 130 and length 27 put record 3 at 130 +
    // 54 = 184; field_offset 1 skips the deletion flag to reach INDEKS.
    std::string b = bytes("towary.dbf");
    const std::size_t header = u16_at(b, 8), length = u16_at(b, 10);
    b.replace(header + length * (recno - 1) + field_offset, bytes_there.size(), bytes_there);
    write_file("towary.dbf", b);
  }
};

TEST_F(DbtoolIndexTest, KeysListEveryEntryInIndexOrderWithDeletedRecordsToo) {
  // The equal keys B2 keep the order their records were added, 1 before 5, and deleted record 6 is
  // listed like any other.
  EXPECT_EQ(ok({"keys", "indeks"}),
            "A1        \t2\nAB        \t4\nB2        \t1\nB2        \t5\nC3        \t3\nD4        \t6\nE5        \t7\n");
  // Negative numbers: '-' -> '0', digit d -> 92 - d, so they sort first and
  // the larger magnitudes earlier.
  EXPECT_EQ(ok({"keys", "ilosc", "towary"}),
            ",,,+,.,,\t3\n,,,,'.,,\t1\n,,,,,.*'\t6\n00000.00\t4\n00007.00\t5\n00012.50\t2\n99999.99\t7\n");
  // The empty date is eight spaces and sorts ahead of every key that starts with a digit.
  EXPECT_EQ(ok({"keys", "data.ntx"}),
            "        C3        \t3\n"
            "20231231A1        \t2\n"
            "20240101B2        \t5\n"
            "20240131AB        \t4\n"
            "20240131B2        \t1\n"
            "20240131D4        \t6\n"
            "20250615E5        \t7\n");
}

// 2048 bytes are a header page plus one 1024-byte leaf for the seven keys. The word at 14 is the
// key size: 8 for N 8,2, and 18 for data.ntx, 8 date digits plus the 10 of INDEKS. The key
// expression's text starts at 22.
TEST_F(DbtoolIndexTest, IndexFileHasTheKeyAndShapeTheTableGives) {
  const std::string b = bytes("ilosc.ntx");
  EXPECT_EQ(b.size(), 2048u);
  EXPECT_EQ(u16_at(b, 14), 8u);  // key size: N 8,2
  EXPECT_EQ(u16_at(b, 16), 2u);
  EXPECT_EQ(b.substr(22, 6), std::string("ILOSC\0", 6));
  EXPECT_EQ(u16_at(bytes("data.ntx"), 14), 18u);
}

struct SeekCase {
  const char* index;
  const char* value;
  const char* out;
  int code;
};

TEST_F(DbtoolIndexTest, SeekFindsTheFirstVisibleRecordOfTheKey) {
  // The value is read by the key's type: for the numeric index -5 and -5.00 give the same key,
  // while for character and compound keys a shorter text matches the first key that begins with
  // it, so the empty text finds A1 (record 2) and 2023 finds 20231231A1.
  const std::vector<SeekCase> cases = {
      {"indeks", "AB", "4\n", 0},
      {"indeks", "A", "2\n", 0},           // a shorter text: the first key beginning with it
      {"indeks", "B2", "1\n", 0},          // equal keys: the first added
      {"indeks", "B2        ", "1\n", 0},  // the full key
      {"indeks", "B3", "not found\n", 1},
      {"indeks", "D4", "not found\n", 1},  // only a deleted record has it
      {"indeks", "", "2\n", 0},
      {"ilosc", "-5", "1\n", 0},
      {"ilosc", "-5.00", "1\n", 0},
      {"ilosc", "+12.5", "2\n", 0},
      {"ilosc", "-0.25", "not found\n", 1},  // deleted
      {"ilosc", "6", "not found\n", 1},
      {"data", "20240131", "4\n", 0},
      {"data", "20240131B", "1\n", 0},
      {"data", "        C3", "3\n", 0},
      {"data", "2023", "2\n", 0},
      {"data", "2026", "not found\n", 1},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " " + c.value);
    // Each case is a fresh in-process run; SCOPED_TRACE names the index and value of a failing
    // case.
    const Outcome o = run({"seek", "towary", c.index, c.value});
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.err, "");
  }
}

TEST_F(DbtoolIndexTest, SeekReadsDatesAndLogicalsByTheKeysType) {
  ok({"index", "towary", "d", "DATA"});
  ok({"index", "towary", "l", "ILOSC > 0"});
  // A date may be given as YYYYMMDD or dd.mm.yyyy. Logical input is accepted in lower case: f
  // finds record 1, the first added record with ILOSC not above zero; the empty date finds record
  // 3, whose DATA is blank.
  const std::vector<SeekCase> cases = {
      {"d", "20240101", "5\n", 0}, {"d", "01.01.2024", "5\n", 0}, {"d", "31.12.2023", "2\n", 0},
      {"d", "", "3\n", 0},  // the empty date
      {"d", "20240102", "not found\n", 1}, {"l", "T", "2\n", 0}, {"l", "f", "1\n", 0},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " " + c.value);
    const Outcome o = run({"seek", "towary", c.index, c.value});
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.code, c.code);
  }
}

TEST_F(DbtoolIndexTest, BadInputGetsTheEngineOrParserMessage) {
  ok({"index", "towary", "d", "DATA"});
  ok({"index", "towary", "l", "ILOSC > 0"});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Each bad command must exit with 1, print nothing on standard output and give exactly the
  // engine's or parser's message on standard error.
  const std::vector<Case> cases = {
      {{"index", "towary", "x", "UPPER(FOO)"}, "dbtool: Create error: unknown field FOO in key UPPER(FOO) in x.ntx\n"},
      {{"index", "towary", "x", "INDEKS+"}, "dbtool: Create error: missing operand after + at 7 in key INDEKS+ in x.ntx\n"},
      {{"index", "towary", "x", "SUBSTR(INDEKS,1,0)"}, "dbtool: Data width error: key SUBSTR(INDEKS,1,0) in x.ntx\n"},
      {{"index", "missing", "x", "INDEKS"}, "dbtool: Open error: missing.dbf (DOS Error 2)\n"},
      {{"keys", "missing"}, "dbtool: Open error: missing.ntx (DOS Error 2)\n"},
      {{"keys", "indeks", "missing"}, "dbtool: Open error: missing.dbf (DOS Error 2)\n"},
      {{"seek", "towary", "missing", "A"}, "dbtool: Open error: missing.ntx (DOS Error 2)\n"},
      {{"seek", "towary", "ilosc", "1,5"}, "dbtool: \"1,5\" is not a number\n"},
      {{"seek", "towary", "ilosc", ""}, "dbtool: \"\" is not a number\n"},
      {{"seek", "towary", "ilosc", "1e3"}, "dbtool: \"1e3\" is not a number\n"},
      {{"seek", "towary", "d", "32.12.2023"}, "dbtool: \"32.12.2023\" is not a date YYYYMMDD or dd.mm.yyyy\n"},
      {{"seek", "towary", "d", "2024-01-01"}, "dbtool: \"2024-01-01\" is not a date YYYYMMDD or dd.mm.yyyy\n"},
      {{"seek", "towary", "l", "Y"}, "dbtool: \"Y\" is not a logical T or F\n"},
      {{"--utf8", "seek", "towary", "indeks", "\xE2\x82\xAC"},
       "dbtool: a character not in code page 852 or not UTF-8 in the value\n"},
      {{"check", "missing", "indeks"}, "dbtool: Open error: missing.dbf (DOS Error 2)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome o = run(c.args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
  // None of the failed builds of x leaves an x.ntx behind.
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "x.ntx"));  // a failed build leaves no file

  // Too few or too many arguments give a message beginning with the usage line of that same
  // command.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"index", "towary", "x"}, {"keys"}, {"keys", "a", "b", "c"}, {"seek", "towary", "x"},
        {"check"}}) {
    const Outcome o = run(args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err.rfind("dbtool: usage: dbtool " + args[0], 0), 0u) << o.err;
  }
}

TEST_F(DbtoolIndexTest, IndexNeedsTheTableAloneButTheOtherCommandsWorkBesideAStation) {
  TableError error;
  // The table is opened with the first OpenOptions flag set, as the index test's station, and
  // indeks is attached; index is refused with DOS error 32, while seek, check and keys still run
  // beside it.
  auto station = Table::open(files, "towary", OpenOptions{true, false}, error);
  ASSERT_TRUE(station) << error.message();
  IndexList indexes(*station, "towary");
  ASSERT_TRUE(indexes.add("indeks")) << indexes.error().message();
  const Outcome o = run({"index", "towary", "x", "INDEKS"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "dbtool: Open error: in use by another station in towary.dbf (DOS Error 32)\n");
  EXPECT_EQ(ok({"seek", "towary", "indeks", "C3"}), "3\n");
  EXPECT_EQ(ok({"check", "towary", "indeks"}), "indeks.ntx: consistent\n");
  EXPECT_NE(ok({"keys", "indeks"}).find("C3        \t3\n"), std::string::npos);
}

TEST_F(DbtoolIndexTest, Utf8KeysAndValuesAreConverted) {
  write_file("pl.csv", "INDEKS\n\xC5\x81\xC3\xB3\x64\xC5\xBA\n");  // "Łódź"
  // The import converts the UTF-8 name into code page 852 bytes, stored as record 8; keys without
  // --utf8 prints those bytes raw and with --utf8 converts them back, and seek accepts a prefix in
  // either form.
  ok({"--utf8", "import", "towary", "pl.csv"});
  ok({"index", "towary", "indeks", "INDEKS"});
  const std::string raw = ok({"keys", "indeks"});
  EXPECT_NE(raw.find("\x9D\xA2\x64\xAB      \t8\n"), std::string::npos);
  EXPECT_NE(ok({"--utf8", "keys", "indeks"}).find("\xC5\x81\xC3\xB3\x64\xC5\xBA      \t8\n"), std::string::npos);
  EXPECT_EQ(ok({"--utf8", "seek", "towary", "indeks", "\xC5\x81\xC3\xB3"}), "8\n");
  EXPECT_EQ(ok({"seek", "towary", "indeks", "\x9D\xA2"}), "8\n");
}

TEST_F(DbtoolIndexTest, CheckFindsIndexesConsistentAfterChangesThroughTheEngine) {
  {
    TableError error;
    auto station = Table::open(files, "towary", OpenOptions{true, false}, error);
    ASSERT_TRUE(station) << error.message();
    IndexList indexes(*station, "towary");
    for (const char* name : {"indeks", "ilosc", "data"}) ASSERT_TRUE(indexes.add(name)) << indexes.error().message();
    // i * 7 % 300 gives each value 0..299 exactly once, since 7 and 300 share no factor; N299
    // comes at i = 257 (7 * 43 = 301), which is record 7 + 258 = 265.
    for (int i = 0; i < 300; ++i) {  // enough to split pages of every index
      ASSERT_TRUE(station->append()) << station->error().message();
      ASSERT_TRUE(station->put(0, Value("N" + std::to_string(i * 7 % 300))));
      // Amounts alternate in sign and grow with i, so the numeric index gets keys on both sides of
      // zero.
      ASSERT_TRUE(station->put(1, Value((i % 2 ? -1.0 : 1.0) * i * 1.25)));
      ASSERT_TRUE(station->put(2, Value(Date::from_ymd(2024, 1 + i % 12, 1 + i % 28))));
    }
    // Record 2 is locked, given the key ZZ and deleted through the station, so seek must later
    // find no visible record under ZZ.
    ASSERT_TRUE(station->lock_record(2));
    ASSERT_TRUE(station->go_to(2));
    ASSERT_TRUE(station->put(0, Value("ZZ")));
    ASSERT_TRUE(station->delete_record());
    ASSERT_TRUE(station->unlock_all());
    ASSERT_TRUE(station->close());
  }
  EXPECT_EQ(ok({"check", "towary", "indeks", "ilosc.ntx", "data"}),
            "indeks.ntx: consistent\nilosc.ntx: consistent\ndata.ntx: consistent\n");
  const Outcome deleted = run({"seek", "towary", "indeks", "ZZ"});
  EXPECT_EQ(deleted.out, "not found\n");
  EXPECT_EQ(deleted.code, 1);
  EXPECT_EQ(ok({"seek", "towary", "indeks", "N299"}), "265\n");
}

TEST_F(DbtoolIndexTest, CheckTakesOneRecordPerKeyOfAUniqueIndex) {
  {
    TableError error;
    auto alone = Table::open(files, "towary", OpenOptions{false, false}, error);
    ASSERT_TRUE(alone) << error.message();
    IndexList indexes(*alone, "towary");
    // The third argument true builds a unique index, which keeps one entry per key: B2 appears
    // once, for record 1, the first added.
    ASSERT_TRUE(indexes.create("jedyny", "INDEKS", true)) << indexes.error().message();
  }
  EXPECT_EQ(ok({"keys", "jedyny"}), "A1        \t2\nAB        \t4\nB2        \t1\nC3        \t3\nD4        \t6\nE5        \t7\n");
  EXPECT_EQ(ok({"check", "towary", "jedyny"}), "jedyny.ntx: consistent\n");

  TableError error;
  auto index = NtxIndex::open(files, "jedyny", false, false, error);
  bool missing = false;
  // The entry for record 1 under B2 is removed and none added, so no B2 entry remains and check
  // reports both B2 records as missing.
  ASSERT_TRUE(index && index->update(std::string("B2"), std::nullopt, 1, missing) && index->close());
  const Outcome o = run({"check", "towary", "jedyny"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out,
            "jedyny.ntx: record 1 with key \"B2        \" is missing\n"
            "jedyny.ntx: record 5 with key \"B2        \" is missing\n");
}

// What a check prints for an index, and that it says so with exit code 1.
struct CheckCase {
  const char* name;
  std::function<void(DbtoolIndexTest&)> damage;
  std::vector<std::string> lines;  // the report's lines for indeks.ntx, in order
};

TEST_F(DbtoolIndexTest, CheckReportsDamagedAndStaleIndexesWithoutStopping) {
  // indeks.ntx is one leaf at 1024: A1 AB B2 B2 C3 D4 E5 in slots 0..6.
  const std::string pristine_index = bytes("indeks.ntx");
  const std::string pristine_table = bytes("towary.dbf");
  const std::size_t page = 1024;
  // A leaf page starts with its key count word, then a 2-byte offset from the page start for each
  // entry; slot(e) is entry e's byte position in the file. Within an entry the record number is at
  // +4 and the key text at +8.
  auto slot = [&](int entry) { return page + u16_at(pristine_index, page + 2 + 2 * static_cast<std::size_t>(entry)); };
  auto patch_index = [&](std::size_t at, const std::string& with) {
    std::string b = pristine_index;
    b.replace(at, with.size(), with);
    write_file("indeks.ntx", b);
  };
  // In the table-cut case 1 + 27 bytes come off the end, one 27-byte record plus the final byte,
  // so the table holds 6 records while E5 still points at record 7.
  const std::vector<CheckCase> cases = {
      {"two keys swapped in the page",
       [&](DbtoolIndexTest&) {
         std::string b = pristine_index;
         // Swapping the first two offset words puts AB before A1, reported as key 1 out of order.
         std::swap(b[page + 2], b[page + 4]);
         std::swap(b[page + 3], b[page + 5]);
         write_file("indeks.ntx", b);
       },
       {"indeks.ntx: page at 1024 key 1 out of order"}},
      {"a key byte changed",
       [&](DbtoolIndexTest&) { patch_index(slot(4) + 8, "Z"); },
       {"indeks.ntx: page at 1024 key 5 out of order", "indeks.ntx: record 3 is under key \"Z3        \" but its key is \"C3        \""}},
      {"a record number changed",
       [&](DbtoolIndexTest&) { patch_index(slot(6) + 4, std::string("\x09\0\0\0", 4)); },
       {"indeks.ntx: record 7 with key \"E5        \" is missing",
        "indeks.ntx: entry \"E5        \" for record 9 beyond the table's 7 records"}},
      {"the key count above the maximum",
       [&](DbtoolIndexTest&) { patch_index(page, std::string("\x7F\0", 2)); },
       {"indeks.ntx: page at 1024: key count 127 above 50",
        "indeks.ntx: Corruption detected: page at 1024: key count 127 above 50 in indeks.ntx"}},
      {"the file cut inside its page",
       [&](DbtoolIndexTest&) { write_file("indeks.ntx", pristine_index.substr(0, 1500)); },
       {"indeks.ntx: file size 1500 is not a multiple of 1024", "indeks.ntx: root 1024 is not a page of the file",
        "indeks.ntx: Corruption detected: page at 1024 cut short in indeks.ntx"}},
      {"the header's type word",
       [&](DbtoolIndexTest&) { patch_index(0, std::string("\x46\0", 2)); },
       {"indeks.ntx: Corruption detected: type word 0x46 in indeks.ntx"}},
      {"a record changed behind the index's back",
       [&](DbtoolIndexTest& t) { t.patch_record(3, 1, "Q3"); },
       {"indeks.ntx: record 3 is under key \"C3        \" but its key is \"Q3        \""}},
      {"a record appended without its indexes",
       [&](DbtoolIndexTest& t) {
         TableError error;
         auto alone = Table::open(t.files, "towary", OpenOptions{false, false}, error);
         // The table is opened without its index list, so appended record 8 never reaches
         // indeks.ntx; the tab in its key is shown escaped in the report.
         ASSERT_TRUE(alone && alone->append() && alone->put(0, Value("F\t6")) && alone->close());
       },
       {"indeks.ntx: record 8 with key \"F\\x096       \" is missing"}},
      {"the table cut by a record",
       [&](DbtoolIndexTest& t) { t.write_file("towary.dbf", pristine_table.substr(0, pristine_table.size() - 1 - 27)); },
       {"indeks.ntx: entry \"E5        \" for record 7 beyond the table's 6 records"}},
      {"an entry doubled",
       [&](DbtoolIndexTest& t) {
         TableError error;
         auto index = NtxIndex::open(t.files, "indeks", false, false, error);
         bool missing = false;
         // Adding a second B2 entry for record 1 makes the index hold that record twice.
         ASSERT_TRUE(index && index->update(std::nullopt, std::string("B2"), 1, missing) && index->close());
       },
       {"indeks.ntx: record 1 is in the index 2 times"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("indeks.ntx", pristine_index);
    write_file("towary.dbf", pristine_table);
    c.damage(*this);
    // indeks is named between ilosc and data, so the report shows that a damaged index neither
    // stops the check nor hides the others' lines.
    const Outcome o = run({"check", "towary", "ilosc", "indeks", "data"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "");
    std::vector<std::string> lines;
    std::istringstream report(o.out);
    for (std::string line; std::getline(report, line);)
      if (line.rfind("indeks.ntx: ", 0) == 0) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << o.out;
    // The other indexes are checked all the same.
    EXPECT_EQ(o.out.rfind("ilosc.ntx: ", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("\ndata.ntx: "), std::string::npos) << o.out;
  }
}

TEST_F(DbtoolIndexTest, CheckReportIsBoundedPerIndex) {
  std::string csv = "INDEKS\n";
  // The 60 extra values K100 to K159 become records 8 to 67; each then gets X over the first byte
  // of INDEKS, giving 60 stale keys. The report keeps 50 problem lines and a 51st counting the
  // other 10.
  for (int i = 0; i < 60; ++i) csv += "K" + std::to_string(100 + i) + "\n";
  write_file("more.csv", csv);
  ok({"import", "towary", "more.csv"});
  ok({"index", "towary", "indeks", "INDEKS"});
  for (std::uint32_t recno = 8; recno <= 67; ++recno) patch_record(recno, 1, "X");
  const Outcome o = run({"check", "towary", "indeks"});
  EXPECT_EQ(o.code, 1);
  std::istringstream report(o.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(report, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 51u) << o.out;
  EXPECT_EQ(lines.front(), "indeks.ntx: record 8 is under key \"K100      \" but its key is \"X100      \"");
  EXPECT_EQ(lines.back(), "indeks.ntx: 10 more problems");
}

// import, pack and zap keep the indexes named with --index in step: after
// each, check finds every index consistent with the table.
TEST_F(DbtoolIndexTest, IndexesNamedWithIndexAreKeptInStepByImportPackAndZap) {
  const std::vector<std::string> all = {"check", "towary", "indeks", "ilosc", "data"};
  const std::string consistent = "indeks.ntx: consistent\nilosc.ntx: consistent\ndata.ntx: consistent\n";
  write_file("more.csv", "INDEKS,ILOSC,DATA\nAA0,1,20240102\nZZ9,-3,\n");
  // --index may repeat and takes comma-separated names with or without .ntx; the two new records
  // become 8 and 9.
  ok({"import", "towary", "more.csv", "--index", "indeks,ilosc", "--index", "data.ntx"});
  EXPECT_EQ(ok(all), consistent);
  EXPECT_EQ(ok({"seek", "towary", "indeks", "ZZ9"}), "9\n");
  // pack removes deleted record 6, so ZZ9 moves from record 9 to 8.
  ok({"pack", "towary", "--index", "indeks,ilosc,data"});
  EXPECT_EQ(ok(all), consistent);
  EXPECT_EQ(ok({"seek", "towary", "indeks", "ZZ9"}), "8\n");
  // --index may also stand before the table name.
  ok({"zap", "--index", "indeks,ilosc,data", "towary"});
  EXPECT_EQ(ok(all), consistent);
  EXPECT_EQ(ok({"keys", "indeks"}), "");

  // A named index that does not open stops the command before any change.
  const std::string before = bytes("towary.dbf");
  // The failing open happens before any change, so the table's bytes stay as they were.
  const Outcome o = run({"import", "towary", "more.csv", "--index", "missing"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "dbtool: Open error: missing.ntx (DOS Error 2)\n");
  EXPECT_EQ(bytes("towary.dbf"), before);
  EXPECT_EQ(run({"export", "towary", "--index", "indeks"}).code, 1);  // import, pack and zap only
}

// A damaged header is reported by check with the open's own words, and
// repair rewrites the two words from the intact descriptors, keeping the
// old file; damaged descriptors are refused with nothing written.
TEST_F(DbtoolIndexTest, CheckReportsADamagedHeaderAndRepairMendsItKeepingTheOldFile) {
  // On a sound table check with no index names reports the .dbf itself, and repair leaves it
  // alone.
  EXPECT_EQ(ok({"check", "towary"}), "towary.dbf: consistent\n");
  EXPECT_EQ(ok({"repair", "towary"}), "towary.dbf: header consistent, nothing to repair\n");
  const std::string sound = bytes("towary.dbf");
  const std::string exported = ok({"export", "towary"});
  struct Case {
    const char* what;
    std::size_t at;
    std::uint16_t value;
    const char* check_says;
    const char* repair_says;
  } cases[] = {
      {"header length two descriptors short", 8, static_cast<std::uint16_t>(u16_at(sound, 8) - 64),
       "dbtool: Corruption detected: header length 66 does not fit its 3 field descriptors (130 expected) in towary.dbf\n",
       "towary.dbf: header length 66 -> 130, record length 27 -> 27; the old file kept as towary.b01\n"},
      {"header length 0xFFF7", 8, 0xFFF7, "header length 65527 does not fit",
       "towary.dbf: header length 65527 -> 130, record length 27 -> 27; the old file kept as towary.b01\n"},
      {"record length", 10, 40, "record length 40 is not 1 + the widths of its 3 fields (27)",
       "towary.dbf: header length 130 -> 130, record length 40 -> 27; the old file kept as towary.b01\n"},
  };
  // Each case writes one little-endian word into the header: the header length at 8 or the record
  // length at 10. 130 less 64 gives 66; repair restores 130 and 27, the latter being 1 plus the
  // field widths 10 + 8 + 8.
  for (const Case& c : cases) {
    std::string damaged = sound;
    damaged[c.at] = static_cast<char>(c.value & 0xFF);
    damaged[c.at + 1] = static_cast<char>(c.value >> 8);
    write_file("towary.dbf", damaged);
    // The backup from the previous case is removed so each repair is seen to write its own
    // towary.b01.
    std::filesystem::remove(tmp.path() / "towary.b01");
    const Outcome checked = run({"check", "towary"});
    EXPECT_EQ(checked.code, 1) << c.what;
    EXPECT_NE(checked.err.find(c.check_says), std::string::npos) << c.what << ": " << checked.err;
    EXPECT_EQ(ok({"repair", "towary"}), c.repair_says) << c.what;
    // The backup is the damaged file byte for byte, the first 12 header bytes match the undamaged
    // table, and the records export unchanged.
    EXPECT_EQ(bytes("towary.b01"), damaged) << c.what;
    EXPECT_EQ(bytes("towary.dbf").substr(0, 12), sound.substr(0, 12)) << c.what;
    EXPECT_EQ(ok({"export", "towary"}), exported) << c.what;
  }
  // Descriptors damaged themselves: nothing to rebuild the header from.
  std::string broken = sound;
  // Byte 11 of the first descriptor, which starts at 32, becomes Q and the header length is
  // damaged as well; repair then has no intact descriptors, refuses, and writes neither the table
  // nor a backup.
  broken[32 + 11] = 'Q';
  broken[8] = 66;
  write_file("towary.dbf", broken);
  std::filesystem::remove(tmp.path() / "towary.b01");
  const Outcome o = run({"repair", "towary"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("unknown field type 0x51"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("nothing written"), std::string::npos) << o.err;
  EXPECT_EQ(bytes("towary.dbf"), broken);
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "towary.b01"));
}

// On a table of the catalogue, named from its database directory, the
// catalogue's index files follow import, pack and zap without --index; one
// that cannot be opened is said on stderr as left stale.
TEST_F(DbtoolIndexTest, ATableOfTheCatalogueKeepsItsCatalogueIndexesInStep) {
  // demo builds a database directory db; the test then works inside it and names the catalogue
  // table by a backslash path.
  ok({"demo", "db", "--lines", "20"});
  testing::CurrentDirectory in_db(tmp.path() / "db");
  const std::vector<std::string> check = {"check", "26\\12\\dow", "26\\12\\dow1", "26\\12\\dow2", "26\\12\\dow3"};
  const std::string consistent = "26\\12\\dow1.ntx: consistent\n26\\12\\dow2.ntx: consistent\n26\\12\\dow3.ntx: consistent\n";
  ASSERT_EQ(ok(check), consistent);
  write_file("db/line.csv", "R_P,S_Z,RD,NRD,DATA,MAG,LP,INDEKS\nR,S,WZ,99999,20261211,1,1,NOWY\n");
  // Neither import nor pack names --index here, yet the catalogue's dow1 to dow3 stay consistent;
  // pack also accepts the table named with forward slashes and .dbf.
  ok({"import", "26\\12\\dow", "line.csv"});
  EXPECT_EQ(ok(check), consistent);
  ok({"pack", "26/12/dow.dbf"});
  EXPECT_EQ(ok(check), consistent);

  // dow2 damaged: the import goes on and says which file went stale.
  const std::string dow2 = bytes("db/26/12/dow2.ntx");
  // dow2.ntx cut to 500 bytes no longer opens; import and zap still exit with 0, say on standard
  // error that it was left stale, and keep dow1 and dow3 consistent.
  write_file("db/26/12/dow2.ntx", dow2.substr(0, 500));
  const Outcome o = run({"import", "26\\12\\dow", "line.csv"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.err.find("26\\12\\dow2.ntx left stale"), std::string::npos) << o.err;
  EXPECT_EQ(ok({"check", "26\\12\\dow", "26\\12\\dow1", "26\\12\\dow3"}),
            "26\\12\\dow1.ntx: consistent\n26\\12\\dow3.ntx: consistent\n");
  const Outcome zapped = run({"zap", "26\\12\\dow"});
  EXPECT_EQ(zapped.code, 0) << zapped.err;
  EXPECT_NE(zapped.err.find("26\\12\\dow2.ntx left stale"), std::string::npos) << zapped.err;
  EXPECT_EQ(ok({"check", "26\\12\\dow", "26\\12\\dow1", "26\\12\\dow3"}),
            "26\\12\\dow1.ntx: consistent\n26\\12\\dow3.ntx: consistent\n");
}

}  // namespace
}  // namespace intra
