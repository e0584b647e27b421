// TWORZ: a table created anew from its field-specification string, through
// a scratch structure file strukt<NN>.dbf.
#include "database/tworz.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "screen/text_helpers.h"
#include "storage/lock_layout.h"

namespace intra {
namespace {

// The table name "as" comes first, then four entries per field: name, type, width, decimals, with
// the padding as written.
const std::string kStock = "as,MAG       ,C,  1,  0,INDEKS    ,C,  8,  0,ILOSC     ,N, 12,  3,DATA      ,D,  8,  0";

struct TworzTest : ::testing::Test, testing::DatabaseFixture {
  // The scratch files made, with the area selected then.
  std::vector<std::pair<std::string, int>> scratches;

  void SetUp() override {
    // Every creation of a file whose name starts with strukt is recorded with the area selected at
    // that moment, showing both the scratch name chosen and the area used for it. Only
    // OpenMode::Create counts.
    files.before_open = [this](std::string_view name, OpenMode mode) {
      if (mode == OpenMode::Create && name.starts_with("strukt")) scratches.emplace_back(std::string(name), SELECT());
    };
  }
  // "MAG C 1 0, INDEKS C 8 0": the fields of a table as its header holds them.
  std::string structure_of(const std::string& table) {
    auto t = other_station(table, true);
    std::string out;
    // A table that cannot be opened gives an empty string.
    for (const auto& f : t ? t->fields() : std::vector<FieldDescriptor>{})
      out += (out.empty() ? "" : ", ") + f.name + " " + f.type + " " + std::to_string(f.width) + " " +
             std::to_string(f.decimals);
    return out;
  }
  std::vector<std::string> strukt_files() const {
    std::vector<std::string> names;
    // An empty list means no scratch file was left behind.
    for (const auto& e : disk.list("strukt*.*")) names.push_back(e.name);
    return names;
  }
  // Keeps the message window's text row as it is `later` seconds from now.
  void watch_message(double later) {
    // The action runs inside a sleep of the scripted clock once that moment is reached, so a
    // message shown and cleared during a timed wait can still be read.
    clock.at(after(seconds() + later), [this] { shown = con.screen().row_text(17); });
  }
  std::string shown;
};

TEST_F(TworzTest, PaddingAndATrailingCommaMakeNoDifference) {
  // The forms differ only in padding, a trailing comma, letter case and leading zeros in a width;
  // each must produce the same file, byte for byte.
  const char* forms[] = {
      "t1,MAG       ,C,  1,  0,INDEKS    ,C,  8,  0,ILOSC     ,N, 12,  3",
      "t2,MAG       ,C,  1,  0,INDEKS    ,C,  8,  0,ILOSC     ,N, 12,  3,",
      "t3,MAG,C,1,0,INDEKS,C,8,0,ILOSC,N,12,3",
      "t4,mag,c,1,0,indeks,c,008,0,ilosc,n,12,3,",
  };
  for (const char* form : forms) EXPECT_TRUE(TWORZ(form)) << form;
  const std::string first = bytes("t1.dbf");
  EXPECT_FALSE(first.empty());
  for (const char* name : {"t2.dbf", "t3.dbf", "t4.dbf"}) EXPECT_EQ(bytes(name), first) << name;
  EXPECT_EQ(structure_of("t1"), "MAG C 1 0, INDEKS C 8 0, ILOSC N 12 3");
  EXPECT_TRUE(handler.errors.empty());
  // The scratch file is erased after each successful creation.
  EXPECT_TRUE(strukt_files().empty());
}

TEST_F(TworzTest, TheTableIsCreatedClosedAndTheCallersAreaIsSelectedAgain) {
  ASSERT_TRUE(files.make_directory("24\\05"));
  make_table("24\\05\\zo");
  DBSELECTAREA(5);
  ASSERT_TRUE(DBUSEAREA("24\\05\\zo", "zo", true));
  DBSELECTAREA(7);
  ASSERT_TRUE(TWORZ("24\\05\\" + kStock));
  EXPECT_EQ(SELECT(), 7);
  EXPECT_EQ(SELECT("zo"), 5);  // nothing had to be erased: the caller's tables stay open
  // Areas 88 to 98 are all closed afterwards, so the area used for the scratch file is given back.
  for (int n = 88; n <= 98; ++n) EXPECT_FALSE(area(n).used()) << n;
  EXPECT_EQ(structure_of("24\\05\\as"), "MAG C 1 0, INDEKS C 8 0, ILOSC N 12 3, DATA D 8 0");
  ASSERT_EQ(scratches.size(), 1u);
  // With every area from 88 free, the scratch file is opened in area 88.
  EXPECT_EQ(scratches[0].second, 88);

  // Occupying area 88 with a table moves the next scratch file to 89.
  DBSELECTAREA(88);
  ASSERT_TRUE(DBUSEAREA("24\\05\\zo", "zo88", true));
  DBSELECTAREA(7);
  ASSERT_TRUE(TWORZ("24\\05\\" + kStock));
  ASSERT_EQ(scratches.size(), 2u);
  EXPECT_EQ(scratches[1].second, 89);  // the first free one among 88 to 98
  EXPECT_EQ(SELECT("zo88"), 88);
}

TEST_F(TworzTest, AnExistingTableIsReplacedAndTheCurrentAreasTableClosed) {
  // as.dbf gets two records and is opened in area 4; TWORZ must close it there, replace it and
  // leave the new table empty.
  make_table("as", {{"STARE", 'C', 30, 0}});
  {
    auto t = other_station("as", false);
    ASSERT_TRUE(t && t->append() && t->append());
  }
  DBSELECTAREA(4);
  ASSERT_TRUE(DBUSEAREA("as", "as", true));
  ASSERT_TRUE(TWORZ(kStock));
  EXPECT_EQ(SELECT(), 4);
  EXPECT_FALSE(USED());
  EXPECT_EQ(structure_of("as"), "MAG C 1 0, INDEKS C 8 0, ILOSC N 12 3, DATA D 8 0");
  auto t = other_station("as", true);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->record_count(), 0u);
}

TEST_F(TworzTest, TheScratchFileIsAStructureTableOfTheFields) {
  files.before_remove = [this](std::string_view name) {
    // Copies the scratch file to kept.dbf just before it is erased, so its records can be examined
    // afterwards.
    if (name.starts_with("strukt")) disk.copy(name, "kept.dbf");
  };
  // The third argument picks scratch number 7; the 300-wide field tests how widths above 255 are
  // stored.
  ASSERT_TRUE(TWORZ("t,NAZWA     ,C,300,  0,CENA      ,N, 10,  2", {}, 7));
  ASSERT_EQ(scratches.size(), 1u);
  EXPECT_EQ(scratches[0].first, "strukt07.dbf");
  EXPECT_TRUE(strukt_files().empty());

  auto kept = other_station("kept", true);
  ASSERT_TRUE(kept);
  // The scratch file is a table of four fields, FIELD_NAME to FIELD_DEC, with one record per field
  // of the new table.
  ASSERT_EQ(kept->field_count(), 4);
  EXPECT_EQ(kept->fields()[0].name, "FIELD_NAME");
  EXPECT_EQ(kept->fields()[3].name, "FIELD_DEC");
  ASSERT_EQ(kept->record_count(), 2u);
  auto row = [&](std::uint32_t n) {
    kept->go_to(n);
    const auto whole = [&](int field) { return std::to_string(static_cast<int>(kept->get(field).number())); };
    return kept->get(0).text() + "|" + kept->get(1).text() + "|" + whole(2) + "|" + whole(3);
  };
  EXPECT_EQ(row(1), "NAZWA     |C|44|1");  // 300 = 1 * 256 + 44, the classic way for long texts
  EXPECT_EQ(row(2), "CENA      |N|10|2");
  EXPECT_EQ(structure_of("t"), "NAZWA C 300 0, CENA N 10 2");
}

TEST_F(TworzTest, WithoutANumberTheScratchNameComesFromTheSecondsOfTheTime) {
  // Sleeps add up across the cases: 37 seconds gives 09:00:37 and scratch 37, 28 more give
  // 09:01:05 and 05, and -3 with no sleep also falls back to the seconds, 05. A given number is
  // used as is, except 100, which gives 00.
  const struct {
    int number;
    int seconds_on;  // the clock starts at 09:00:00
    const char* scratch;
  } cases[] = {
      {0, 37, "strukt37.dbf"},  {0, 28, "strukt05.dbf"},  // 09:00:37, 09:01:05
      {-3, 0, "strukt05.dbf"},  {42, 0, "strukt42.dbf"},  {100, 0, "strukt00.dbf"}, {99, 0, "strukt99.dbf"},
  };
  for (const auto& c : cases) {
    clock.sleep(std::chrono::seconds(c.seconds_on));
    scratches.clear();
    ASSERT_TRUE(TWORZ(kStock, {}, c.number));
    ASSERT_EQ(scratches.size(), 1u);
    EXPECT_EQ(scratches[0].first, c.scratch) << c.number << " at " << clock.local_time().hh_mm_ss();
  }
}

TEST_F(TworzTest, AStaleScratchFileIsErasedAndOneInUseIsPassedOver) {
  // strukt07 and strukt08 are stale, held by no one; strukt99 is held below only for the later
  // calls.
  make_table("strukt07");
  make_table("strukt08");
  make_table("strukt99");
  make_table("zo");
  DBSELECTAREA(2);
  ASSERT_TRUE(DBUSEAREA("zo", "zo", true));

  ASSERT_TRUE(TWORZ(kStock, {}, 7));  // strukt07 is stale: erased and used
  EXPECT_EQ(scratches.back().first, "strukt07.dbf");
  EXPECT_EQ(SELECT(), 2);
  EXPECT_FALSE(USED());  // closed before the erasure
  // strukt07 was erased after this creation too, so only the two untouched files remain.
  EXPECT_EQ(strukt_files(), (std::vector<std::string>{"strukt08.dbf", "strukt99.dbf"}));

  // strukt08 held exclusively and strukt99 held shared are both passed over, to 09 and, after 99,
  // to 00, and neither is erased.
  auto holder = other_station("strukt08", false);
  auto holder99 = other_station("strukt99", true);  // a shared user keeps it too
  ASSERT_TRUE(holder && holder99);
  ASSERT_TRUE(TWORZ(kStock, {}, 8));
  EXPECT_EQ(scratches.back().first, "strukt09.dbf");
  ASSERT_TRUE(TWORZ(kStock, {}, 99));
  EXPECT_EQ(scratches.back().first, "strukt00.dbf");  // 99 is followed by 00
  EXPECT_EQ(strukt_files(), (std::vector<std::string>{"strukt08.dbf", "strukt99.dbf"}));
  EXPECT_TRUE(handler.errors.empty());
}

TEST_F(TworzTest, NoScratchFileToBeHadShowsTheMessageAndSelectsTheCallersAreaAgain) {
  std::vector<std::unique_ptr<Table>> holders;
  // All hundred scratch names are held exclusively, so every number from 31 round to 30 is
  // refused.
  for (int n = 0; n < 100; ++n) {
    const std::string name = "strukt" + STR2(n);
    make_table(name);
    holders.push_back(other_station(name, false));
  }
  DBSELECTAREA(12);
  watch_message(1);
  EXPECT_FALSE(TWORZ(kStock, {}, 31));
  EXPECT_NE(shown.find("Plik strukt.dbf niedostepny"), std::string::npos) << shown;
  // With no tries to wait on, the whole three seconds is the timed message, and the watch at one
  // second falls inside it.
  EXPECT_DOUBLE_EQ(seconds(), 3);
  EXPECT_EQ(SELECT(), 12);
  // No as.dbf was created.
  EXPECT_FALSE(files.exists("as.dbf"));
  EXPECT_TRUE(scratches.empty());
}

TEST_F(TworzTest, AScratchFileTakenByAnotherStationRightAfterItsCreationShowsTheMessage) {
  make_table("as", {{"STARE", 'C', 30, 0}});
  std::unique_ptr<Table> grabbed;
  // At the first ReadWrite open of strukt07.dbf, just after TWORZ has created it, another station
  // opens it exclusively first.
  files.before_open = [&](std::string_view name, OpenMode mode) {
    if (mode == OpenMode::ReadWrite && name == "strukt07.dbf" && !grabbed) grabbed = other_station("strukt07", false);
  };
  DBSELECTAREA(12);
  // The five tries take five seconds, so a watch at 5.5 seconds falls inside the three-second
  // message that follows.
  watch_message(5.5);
  EXPECT_FALSE(TWORZ(kStock, {}, 7));
  ASSERT_TRUE(grabbed);
  EXPECT_NE(shown.find("Plik strukt.dbf niedostepny"), std::string::npos) << shown;
  EXPECT_DOUBLE_EQ(seconds(), 5 + 3);  // five tries of NET_USE, then the timed message
  EXPECT_EQ(SELECT(), 12);
  for (int n = 88; n <= 98; ++n) EXPECT_FALSE(area(n).used()) << n;
  EXPECT_FALSE(files.exists("as.dbf"));  // erased before the attempt, as the caller expects a new one
  EXPECT_TRUE(handler.errors.empty());
}

// Another station starting in the same second chooses the same number: it
// creates strukt07 between this station's choice and its creation. The
// choice is the exclusive creation itself, so this station goes on with
// strukt08 and the other's file is left alone, whether the other already
// holds it open or has only just made it (holding the claim lock).
TEST_F(TworzTest, TwoStationsChoosingTheSameNumberInTheSameSecondGetTwoFiles) {
  // Runs twice: once with the other station only holding the created file and its claim lock, once
  // with it also having made a table there and holding it open.
  for (const bool other_has_opened_it : {true, false}) {
    std::unique_ptr<Table> other_open;
    std::unique_ptr<File> other_claim;
    bool raced = false;
    // Fires at the first open of strukt07.dbf that is not a read, which is TWORZ's creation
    // attempt, and lets the other station create the name first with CreateNew and lock the byte
    // at kScratchClaimOffset, so TWORZ finds the name taken.
    files.before_open = [&](std::string_view name, OpenMode mode) {
      if (raced || name != "strukt07.dbf" || mode == OpenMode::Read || mode == OpenMode::ReadWrite) return;
      raced = true;
      other_claim = disk.open("strukt07.dbf", OpenMode::CreateNew);
      ASSERT_TRUE(other_claim);
      ASSERT_TRUE(other_claim->lock(kScratchClaimOffset, 1, true));
      if (!other_has_opened_it) return;
      TableError error;
      ASSERT_TRUE(Table::create(disk, "strukt07", {{"FIELD_NAME", 'C', 10, 0}}, error)) << error.message();
      other_open = other_station("strukt07", false);
    };
    EXPECT_TRUE(TWORZ(kStock, {}, 7)) << other_has_opened_it;
    files.before_open = nullptr;
    EXPECT_TRUE(raced);
    EXPECT_EQ(structure_of("as"), "MAG C 1 0, INDEKS C 8 0, ILOSC N 12 3, DATA D 8 0");
    EXPECT_TRUE(files.exists("strukt07.dbf")) << "the other station's scratch file was erased";
    // strukt08, which TWORZ went on with, was erased after the success.
    EXPECT_FALSE(files.exists("strukt08.dbf"));
    EXPECT_TRUE(handler.errors.empty()) << other_has_opened_it;
    other_open.reset();
    other_claim.reset();
    // Clears strukt07 so the second pass finds the name free again.
    ASSERT_TRUE(disk.remove("strukt07.dbf"));
  }
}

// Two stations, each a process of its own, create tables through the same
// scratch number at the same moments: every creation succeeds with its
// own structure.
TEST_F(TworzTest, TwoStationsCreatingTablesAtOnceNeverShareAScratchFile) {
  // Two processes create 40 tables each, all through scratch number 7; both block on the pipe
  // until two bytes are written, so they start together.
  constexpr int kTables = 40;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const auto station = [&](char who) {
    char token = 0;
    // A failed read counts as every creation having failed.
    if (read(go[0], &token, 1) != 1) return kTables;
    int failed = 0;
    for (int i = 0; i < kTables; ++i) {
      const std::string name = std::string("t") + who + std::to_string(i);
      // Table t<who><i> gets one field K<who><i> of width 1+i, so each structure shows which
      // station and round made it.
      const std::string structure = name + ",K" + who + std::to_string(i) + ",C," + std::to_string(1 + i) + ",0";
      if (!TWORZ(structure, {}, 7)) ++failed;
    }
    return failed;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child's count of failures becomes its exit status, and 0 means every creation succeeded.
  if (child == 0) _exit(station('c'));
  ASSERT_EQ(write(go[1], "gg", 2), 2);
  const int failed_here = station('p');
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(go[0]);
  close(go[1]);
  EXPECT_EQ(failed_here, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other station failed " << WEXITSTATUS(status);
  // who - 32 turns the lowercase station letter into the uppercase one the field names are
  // expected to hold.
  for (const char who : {'c', 'p'})
    for (int i = 0; i < kTables; ++i)
      EXPECT_EQ(structure_of(std::string("t") + who + std::to_string(i)),
                std::string("K") + static_cast<char>(who - 32) + std::to_string(i) + " C " + std::to_string(1 + i) +
                    " 0");
  EXPECT_TRUE(strukt_files().empty());
}

// Each malformed string gives exactly one error, with general code 20 and no retry; it erases
// nothing, since as keeps its old structure and the stale strukt07 stays.
TEST_F(TworzTest, AMalformedStringIsReportedAndErasesNothing) {
  make_table("as", {{"STARE", 'C', 30, 0}});
  make_table("strukt07");
  const struct {
    const char* structure;
    const char* problem;
  } cases[] = {
      {"as,MAG,C,1,0,INDEKS,C,8x,0", "field 2 (INDEKS): width \"8x\" is not a number"},
      {"as,MAG,C,1", "3 entries after the table name; each field needs 4 (name, type, width, decimals)"},
      {"as", "no field after the table name"},
      {"", "no table name before the first comma"},
  };
  for (const auto& c : cases) {
    handler.errors.clear();
    DBSELECTAREA(6);
    EXPECT_FALSE(TWORZ(c.structure, {}, 7)) << c.structure;
    ASSERT_EQ(handler.errors.size(), 1u) << c.structure;
    EXPECT_NE(handler.errors[0].description.find(c.problem), std::string::npos) << handler.errors[0].summary();
    EXPECT_EQ(handler.errors[0].general_code, 20);
    EXPECT_FALSE(handler.errors[0].can_retry);
    EXPECT_EQ(SELECT(), 6);
  }
  EXPECT_EQ(structure_of("as"), "STARE C 30 0");
  EXPECT_TRUE(files.exists("strukt07.dbf"));
  EXPECT_TRUE(scratches.empty());
}

TEST_F(TworzTest, ATableAnotherStationHasOpenIsNotPulledFromUnderIt) {
  make_table("as", {{"STARE", 'C', 30, 0}});
  // Another station has as open, so TWORZ fails with a single error, leaves no scratch file and
  // leaves the table's old structure in place.
  auto user = other_station("as", true);
  ASSERT_TRUE(user);
  EXPECT_FALSE(TWORZ(kStock));
  ASSERT_EQ(handler.errors.size(), 1u);
  EXPECT_EQ(handler.errors[0].os_code, 32);  // the creation meets the sharing conflict
  EXPECT_TRUE(strukt_files().empty());
  user.reset();
  EXPECT_EQ(structure_of("as"), "STARE C 30 0");
}

}  // namespace
}  // namespace intra
