/*
 * Tests for the table layer, which reads and writes dBASE-style .dbf files (and .dbt memo files)
 * through Table objects made by the TableFixture helpers create, open, bytes and write_bytes. They
 * check the exact bytes on disk, the checks that refuse damaged headers, and field encoding. They
 * also cover how shared and exclusive opens, record and file locks, buffered and immediate writes,
 * bulk appends and rewrites, deletion flags, pack and zap, and the RecordObserver callbacks
 * interact. Several tests fork a second process with OtherStation, so that locks and share modes
 * are tested across processes and not only across handles.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/table.h"
#include "table_fixture.h"

namespace intra {
namespace {

using testing::TableFixture;

// The record length is 18: one deletion-flag byte plus the widths 1, 8 and 8. The header is 130
// bytes: 32 + 3 × 32 + 2. Many tests below use these as offsets, for example 130 + 2 * 18 for the
// flag byte of record 3.
const std::vector<FieldSpec> kStock = {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"DATA", 'D', 8, 0}};

// create, open, bytes, write_bytes, files, clock and last_error are used unqualified, so they come
// from TableFixture.
struct TableTest : ::testing::Test, TableFixture {};

TEST_F(TableTest, CreationWritesTheExactHeader) {
  ASSERT_TRUE(create("as", kStock)) << last_error.message();
  const std::string b = bytes("as.dbf");
  // 131 = 32 header bytes + 96 descriptor bytes + 0x0D + 0x00 + the 0x1A end marker of an empty
  // table.
  ASSERT_EQ(b.size(), 131u);
  EXPECT_EQ(b[0], '\x03');
  EXPECT_EQ(b.substr(1, 3), std::string("\x7E\x0C\x0B", 3));  // 11.12.2026
  EXPECT_EQ(b.substr(4, 4), std::string(4, '\0'));
  // Bytes 8–9 hold the little-endian header length; 130 fits in the low byte, so only byte 8 is
  // checked.
  EXPECT_EQ(static_cast<unsigned char>(b[8]), 130);
  EXPECT_EQ(static_cast<unsigned char>(b[10]), 18);
  // Field names are stored zero-padded to 11 bytes, and the type byte follows at offset 11 of the
  // descriptor.
  EXPECT_EQ(b.substr(32, 11), std::string("MAG\0\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(b[32 + 11], 'C');
  // The second descriptor starts at 64, and byte 16 of a descriptor is the field width (INDEKS is
  // 8).
  EXPECT_EQ(static_cast<unsigned char>(b[64 + 16]), 8);
  EXPECT_EQ(b.substr(128), std::string("\x0D\x00\x1A", 3));
  // Opening by the upper-case name still finds the file created as "as".
  auto t = open("AS");
  ASSERT_TRUE(t) << last_error.message();
  EXPECT_EQ(t->record_count(), 0u);
  EXPECT_EQ(t->header_length(), 130);
  EXPECT_EQ(t->record_length(), 18);
}

TEST_F(TableTest, MemoTableGetsVersion83AndAnEmptyMemoFile) {
  ASSERT_TRUE(create("notes", {{"NR", 'N', 5, 0}, {"TEKST", 'M', 10, 0}})) << last_error.message();
  // A table with an 'M' field gets version byte 0x83, while the plain table above gets 0x03.
  EXPECT_EQ(bytes("notes.dbf")[0], '\x83');
  const std::string memo = bytes("notes.dbt");
  ASSERT_EQ(memo.size(), 512u);
  EXPECT_EQ(memo.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  auto t = open("notes", false);
  ASSERT_TRUE(t && t->has_memo());
  ASSERT_TRUE(t->append());
  // The 600-character text is longer than the whole fresh memo file, so it cannot be held in the
  // field's 10 columns.
  ASSERT_TRUE(t->put(1, Value(std::string(600, 'x'))));
  ASSERT_TRUE(t->close());
  auto again = open("notes");
  EXPECT_EQ(again->get(1).text(), std::string(600, 'x'));
  std::string_view raw;
  again->raw(1, raw);
  // The .dbf keeps only a right-aligned number in the memo field's 10 bytes; the text itself comes
  // back from the .dbt.
  EXPECT_EQ(raw, "         1");
}

TEST_F(TableTest, HeaderDateAndRecordCountFollowTheFile) {
  // The virtual clock fixes the "today" that create writes into header bytes 1–3.
  clock = VirtualClock(LocalTime{Date::from_ymd(2023, 12, 31), 12, 0, 0, 0});
  ASSERT_TRUE(create("t", kStock));
  EXPECT_EQ(bytes("t.dbf").substr(1, 3), std::string("\x7B\x0C\x1F", 3));
  // A header claiming 100 records over 98 whole ones and half a record.
  std::string b = bytes("t.dbf").substr(0, 130);
  // Byte 4 is the low byte of the record-count word; the claimed 100 exceeds what the file holds.
  b[4] = 100;
  // 98 * 18 + 9 = 1773 bytes follow the header, and 1773 / 18 rounds down to 98. The count is
  // therefore taken from the file length whenever the header claims more.
  b += std::string(98 * 18 + 9, ' ');
  write_bytes("t.dbf", b);
  auto t = open("t");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->record_count(), 98u);
}

TEST_F(TableTest, CorruptTablesAreRefused) {
  ASSERT_TRUE(create("good", kStock));
  const std::string good = bytes("good.dbf");
  struct Case {
    const char* what;
    std::string content;
    const char* detail;
  } cases[] = {
      {"version 0x04", "\x04" + good.substr(1), "bad version byte 0x04"},
      {"unknown type", good.substr(0, 43) + "Q" + good.substr(44), "unknown field type 0x51"},
      {"no field", good.substr(0, 32) + "\x0D" + good.substr(33), "no field"},
      {"short", good.substr(0, 20), "file shorter than its header"},
      {"cut descriptors", good.substr(0, 70), "descriptor area cannot be read"},
      {"header length 0", good.substr(0, 8) + std::string(2, '\0') + good.substr(10), "leaves no room"},
  };
  // Every case overwrites the same bad.dbf, so each open sees only that case's bytes.
  for (const Case& c : cases) {
    write_bytes("bad.dbf", c.content);
    EXPECT_FALSE(open("bad")) << c.what;
    EXPECT_EQ(last_error.kind, TableErrorKind::Corruption) << c.what;
    // Every kind of corruption reports the same specific code, 1012; only the message tells the
    // cases apart.
    EXPECT_EQ(last_error.specific_code(), 1012);
    EXPECT_NE(last_error.message().find(c.detail), std::string::npos) << last_error.message();
  }
  EXPECT_FALSE(open("missing"));
  EXPECT_EQ(last_error.kind, TableErrorKind::OpenError);
  // os_code 2 is the POSIX ENOENT of the failed open.
  EXPECT_EQ(last_error.os_code, 2);
}

// The header-length and record-length words must fit the descriptors read
// up to their terminator: a wrong word would read every record (and, with a
// shorter length, the field list itself) at the wrong place.
TEST_F(TableTest, AHeaderThatDoesNotFitItsDescriptorsIsRefused) {
  // 300 records make the file 130 + 5400 + 1 = 5531 bytes. Most wrong header lengths below (80,
  // 66, 131, 392) therefore still point inside the file, and only the descriptor checks can refuse
  // them.
  ASSERT_TRUE(create("good", kStock));
  {
    auto t = open("good", false);
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(t->append());
      ASSERT_TRUE(t->put(1, Value("I" + std::to_string(i))));
    }
  }
  const std::string good = bytes("good.dbf");
  // Writes a 16-bit little-endian word. For example, 0xFFF7 puts 0xF7 at `at` and 0xFF at `at +
  // 1`.
  auto with_word = [&](std::size_t at, unsigned value) {
    std::string b = good;
    b[at] = static_cast<char>(value & 0xFF);
    b[at + 1] = static_cast<char>(value >> 8);
    return b;
  };
  // 80 leaves room for fewer than 3 descriptors, while 392 is the length of version 0x30's extra
  // area on a 0x03 table. A record length of 17 disagrees with 1 + 1 + 8 + 8. The "no terminator"
  // case puts 'X' where 0x0D belongs and cuts the file at 169 bytes.
  struct Case {
    const char* what;
    std::string content;
    const char* detail;
  } cases[] = {
      {"header 50 bytes short", with_word(8, 80), "header length 80 does not fit its 3 field descriptors (130 expected)"},
      {"two descriptors short", with_word(8, 66), "header length 66 does not fit its 3 field descriptors"},
      {"one byte long", with_word(8, 131), "header length 131 does not fit"},
      {"0xFFF7", with_word(8, 0xFFF7), "header length 65527 does not fit"},
      {"the 0x30 area without version 0x30", with_word(8, 128 + 264), "does not fit"},
      {"record length", with_word(10, 17), "record length 17 is not 1 + the widths of its 3 fields (18)"},
      {"record length 0", with_word(10, 0), "record length 0"},
      {"no terminator", good.substr(0, 128) + "X" + good.substr(129, 40), "descriptor area cannot be read"},
  };
  for (const Case& c : cases) {
    write_bytes("bad.dbf", c.content);
    EXPECT_FALSE(open("bad")) << c.what;
    EXPECT_EQ(last_error.kind, TableErrorKind::Corruption) << c.what;
    EXPECT_NE(last_error.message().find(c.detail), std::string::npos) << c.what << ": " << last_error.message();
    // Each refusal names the file, so the user can tell which table is damaged.
    EXPECT_NE(last_error.message().find("bad.dbf"), std::string::npos) << last_error.message();
  }
}

// A damaged file stops the run: its error offers no Default that would go
// on over misread records; a failure of the disk or the network still does.
TEST_F(TableTest, CorruptionOffersNoWayOnButQuit) {
  // Only the Corruption kind is checked here; the two disk and network kinds below keep Default.
  const RunError corrupt = TableError::make(TableErrorKind::Corruption, "as.dbf", "no field").to_run_error();
  EXPECT_FALSE(corrupt.can_default);
  EXPECT_FALSE(corrupt.can_retry);
  EXPECT_TRUE(TableError::make(TableErrorKind::ReadError, "as.dbf").to_run_error().can_default);
  EXPECT_TRUE(TableError::make(TableErrorKind::OpenError, "as.dbf").to_run_error().can_default);
}

// The layouts the table versions allow: the terminator alone, the
// terminator and its 0x00 byte, and version 0x30's 263-byte area.
TEST_F(TableTest, EveryHeaderLayoutOfTheTableVersionsOpens) {
  ASSERT_TRUE(create("good", kStock));
  {
    auto t = open("good", false);
    ASSERT_TRUE(t->append());
    ASSERT_TRUE(t->put(1, Value("FIRST")));
    ASSERT_TRUE(t->append());
    ASSERT_TRUE(t->put(1, Value("SECOND")));
  }
  const std::string good = bytes("good.dbf");
  // The two 18-byte records plus the end marker, reused after each rebuilt header.
  const std::string records = good.substr(130);
  // Keeps the 128 bytes of header and descriptors, then sets the version and the length word in
  // bytes 8–9. It adds the terminator, whatever layout bytes the case needs, and the same records.
  auto header = [&](char version, unsigned length, const std::string& after_terminator) {
    std::string b = good.substr(0, 128);
    b[0] = version;
    b[8] = static_cast<char>(length & 0xFF);
    b[9] = static_cast<char>(length >> 8);
    // The records must start exactly at `length`, so after_terminator is 1 byte for 130, 0 for 129
    // and 263 for 392.
    return b + "\x0D" + after_terminator + records;
  };
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"terminator and 0x00", header('\x03', 130, std::string(1, '\0'))},
      {"terminator alone", header('\x03', 129, "")},
      {"version 0x30 with its area", header('\x30', 129 + 263, std::string(263, '\0'))},
      {"version 0x30 without the area", header('\x30', 130, std::string(1, '\0'))},
  };
  for (const Case& c : cases) {
    write_bytes("lay.dbf", c.content);
    auto t = open("lay");
    ASSERT_TRUE(t) << c.what << ": " << last_error.message();
    EXPECT_EQ(t->record_count(), 2u) << c.what;
    t->go_to(2);
    // Reading the second record proves the records were located from the header length in every
    // layout.
    EXPECT_EQ(t->get(1).text(), "SECOND  ") << c.what;
  }
}

TEST_F(TableTest, FieldsRoundTripAndEncodeExactly) {
  // The record length is 1 + 8 + 6 + 3 + 1 + 8 + 5 = 32, and the header is 32 + 6 * 32 + 2 = 226.
  // The record therefore fills bytes 226–257, and the end marker sits at 258.
  ASSERT_TRUE(create("t", {{"NAZWA", 'C', 8, 0}, {"ILOSC", 'N', 6, 2}, {"STAN", 'N', 3, 0}, {"OK", 'L', 1, 0},
                           {"DATA", 'D', 8, 0}, {"CENA", 'N', 5, 1}}));
  auto t = open("t", false);
  ASSERT_TRUE(t->append());
  // Text longer than the field is cut to 8 characters without an error.
  EXPECT_TRUE(t->put(0, Value("A twenty char text..")));
  EXPECT_TRUE(t->put(1, Value(-3.5)));
  EXPECT_TRUE(t->put(2, Value(7)));
  EXPECT_TRUE(t->put(3, Value(true)));
  EXPECT_TRUE(t->put(4, Value(Date::from_ymd(2024, 5, 31))));
  // 1234.5 needs 6 characters at one decimal, but CENA is 5 wide.
  EXPECT_FALSE(t->put(5, Value(1234.5)));
  EXPECT_EQ(t->error().kind, TableErrorKind::DataWidth);
  // A text value for a numeric field is refused with DataType, not converted.
  EXPECT_FALSE(t->put(2, Value("text")));
  EXPECT_EQ(t->error().kind, TableErrorKind::DataType);
  ASSERT_TRUE(t->close());
  // From left to right: the blank deletion flag, "A twenty", " -3.50" right-aligned in 6, "  7",
  // 'T', the date as YYYYMMDD, and asterisks for the refused CENA.
  EXPECT_EQ(bytes("t.dbf").substr(226, 32), " A twenty -3.50  7T20240531*****");
  EXPECT_EQ(bytes("t.dbf").substr(258), "\x1A");
  auto r = open("t");
  EXPECT_EQ(r->get(0).text(), "A twenty");
  EXPECT_EQ(r->get(1).number(), -3.5);
  EXPECT_TRUE(r->get(3).logical());
  EXPECT_EQ(r->get(4).date(), Date::from_ymd(2024, 5, 31));
  // The asterisks in CENA read back as 0.
  EXPECT_EQ(r->get(5).number(), 0);
}

TEST_F(TableTest, SharedChangesNeedALockAndThePhantomTakesNothing) {
  ASSERT_TRUE(create("t", kStock));
  {
    auto t = open("t", false);
    t->append();
    t->put(1, Value("ABC"));
  }
  // A snapshot before the shared open, so the test can check that nothing below changed the file.
  const std::string before = bytes("t.dbf");
  auto t = open("t");
  // A shared handle must lock a record before it changes it.
  EXPECT_FALSE(t->put(1, Value("XYZ")));
  EXPECT_EQ(t->error().kind, TableErrorKind::LockRequired);
  EXPECT_FALSE(t->delete_record());
  // Going past the last of the 1 record lands on the phantom, whose recno is count + 1.
  t->go_to(2);
  EXPECT_TRUE(t->at_phantom());
  EXPECT_EQ(t->recno(), 2u);
  // Assigning to the phantom reports success but stores nothing: the field still reads blank and
  // the file is unchanged.
  EXPECT_TRUE(t->put(1, Value("XYZ")));
  EXPECT_EQ(t->get(1).text(), "        ");
  t->close();
  EXPECT_EQ(bytes("t.dbf"), before);
}

TEST_F(TableTest, SharedAppendWritesAtOnceExclusiveAppendAtTheEnd) {
  ASSERT_TRUE(create("t", kStock));
  auto shared = open("t");
  ASSERT_TRUE(shared->append());
  EXPECT_EQ(bytes("t.dbf").size(), 130u + 18u);  // shared: no end marker
  EXPECT_EQ(bytes("t.dbf")[4], 1);
  // A shared append leaves its new record locked by this handle, so put needs no separate lock.
  EXPECT_TRUE(shared->record_locked(1));
  shared->put(1, Value("NEW"));
  shared->close();
  // 132 = 130 + the flag byte + the 1-byte MAG field, so INDEKS starts there.
  EXPECT_EQ(bytes("t.dbf").substr(132, 3), "NEW");

  auto exclusive = open("t", false);
  const std::string before = bytes("t.dbf");
  ASSERT_TRUE(exclusive->append());
  exclusive->put(1, Value("SECOND"));
  // An exclusive append stays in memory until commit.
  EXPECT_EQ(bytes("t.dbf"), before);
  ASSERT_TRUE(exclusive->commit());
  const std::string after = bytes("t.dbf");
  // Two records plus the end marker, which exclusive writes restore.
  EXPECT_EQ(after.size(), 130u + 2 * 18u + 1u);
  EXPECT_EQ(after[4], 2);
  EXPECT_EQ(after.back(), '\x1A');
}

TEST_F(TableTest, TwoOpensSeeEachOthersAppendsAndLocks) {
  ASSERT_TRUE(create("t", kStock));
  auto a = open("t");
  auto b = open("t");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->append());
  a->put(1, Value("FROM A"));
  // flush_record writes A's record, so a second handle on the same file can read it.
  a->flush_record();
  EXPECT_EQ(b->record_count(), 1u);
  b->go_to(1);
  EXPECT_EQ(b->get(1).text(), "FROM A  ");
  EXPECT_FALSE(b->lock_record(1));  // A still holds its new record
  EXPECT_FALSE(b->lock_file());
  a->unlock_all();
  EXPECT_TRUE(b->lock_file());
  EXPECT_FALSE(a->lock_record(1));  // the file lock keeps record locks out
  // Appending needs the same lock a file lock excludes, so the append fails.
  EXPECT_FALSE(a->append());
  EXPECT_EQ(a->error().kind, TableErrorKind::AppendLockFailed);
  EXPECT_EQ(b->record_count(), 1u);  // the failed append left the table as it was
  b->unlock_all();
  EXPECT_TRUE(a->lock_record(1));
  EXPECT_TRUE(a->lock_record(1, true));
}

TEST_F(TableTest, SharedBlockReadsShowTheRecordsAsTheBlockWasRead) {
  ASSERT_TRUE(create("t", kStock));
  auto writer = open("t");
  auto reader = open("t");
  ASSERT_TRUE(writer && reader);
  for (const char* name : {"ONE", "TWO", "THREE"}) {
    ASSERT_TRUE(writer->append());
    writer->put(1, Value(name));
  }
  writer->unlock_all();
  // Each change locks, writes and unlocks at once, so the reader's view is the only variable.
  auto change = [&](std::uint32_t recno, const char* name) {
    ASSERT_TRUE(writer->go_to(recno) && writer->lock_record(recno));
    writer->put(1, Value(name));
    writer->unlock_all();
  };

  // Record by record, every visit sees the file as it is then.
  reader->go_to(3);
  EXPECT_EQ(reader->get(1).text(), "THREE   ");
  change(3, "DREI");
  reader->go_to(3);
  EXPECT_EQ(reader->get(1).text(), "DREI    ");

  // In blocks, in any order: a record outside the block starts one with
  // the records after it, as they were at that moment.
  reader->set_block_reads(true);
  // This read starts a block at record 2, which also takes in record 3 as it is now ("DREI").
  reader->go_to(2);
  EXPECT_EQ(reader->get(1).text(), "TWO     ");
  change(3, "TROIS");
  change(1, "UN");
  reader->go_to(3);
  EXPECT_EQ(reader->get(1).text(), "DREI    ");  // from the block
  reader->go_to(1);
  EXPECT_EQ(reader->get(1).text(), "UN      ");  // before the block: read anew
  reader->set_block_reads(false);
  reader->go_to(3);
  EXPECT_EQ(reader->get(1).text(), "TROIS   ");
}

TEST_F(TableTest, ShareModesExcludeAsOnTheNetwork) {
  ASSERT_TRUE(create("firma", kStock));
  auto shared = open("firma");
  ASSERT_TRUE(shared);
  // A shared open elsewhere keeps out an exclusive one, and the error is marked as a sharing
  // conflict, not a plain failure.
  EXPECT_FALSE(open("firma", false));
  EXPECT_EQ(last_error.kind, TableErrorKind::OpenError);
  EXPECT_TRUE(last_error.sharing_conflict());
  shared.reset();
  auto alone = open("firma", false);
  ASSERT_TRUE(alone);
  EXPECT_FALSE(open("firma"));
  EXPECT_TRUE(last_error.sharing_conflict());
  // Creating over a table that is still open fails with CreateError.
  EXPECT_FALSE(create("firma", kStock));
  EXPECT_EQ(last_error.kind, TableErrorKind::CreateError);
}

// Another station as another process: it runs `work`, tells whether that
// succeeded, and keeps everything it opened until finish(), so its files
// and locks stay held while the test looks.
class OtherStation {
 public:
  // The child runs `work`, reports 'y' or 'n' on the ready pipe, then blocks on the finish pipe
  // until finish() writes. Until then, everything `work` opened stays open in the child.
  explicit OtherStation(const std::function<bool()>& work) {
    // If a pipe cannot be made, no child exists, started() is false and finish() returns false.
    if (pipe(ready_) != 0 || pipe(finish_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      char c = work() ? 'y' : 'n';
      (void)!write(ready_[1], &c, 1);
      (void)!read(finish_[0], &c, 1);
      // _exit ends the child without running the gtest and static destructors it copied from the
      // parent.
      _exit(c == 'n' ? 1 : 0);
    }
    char c = 0;
    // The parent waits here until the child's `work` is done, so the test sees its locks already
    // held.
    started_ = child_ > 0 && read(ready_[0], &c, 1) == 1 && c == 'y';
  }
  bool started() const { return started_; }
  // Ends the station; true when it exited cleanly.
  bool finish() {
    if (child_ <= 0) return false;
    (void)!write(finish_[1], "x", 1);
    int status = 0;
    // Waits for the child so its locks and open files are gone before the caller goes on.
    waitpid(child_, &status, 0);
    child_ = 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ~OtherStation() {
    // A station never finished by the test is still ended, so no child outlives it.
    if (child_ > 0) finish();
  }

 private:
  int ready_[2] = {-1, -1}, finish_[2] = {-1, -1};
  pid_t child_ = -1;
  bool started_ = false;
};

TEST_F(TableTest, AnotherProcessHoldsTheTableAndAppends) {
  ASSERT_TRUE(create("t", kStock));
  std::unique_ptr<Table> held;
  // After fork, `held` is set in the child's own memory, and the table stays open there until the
  // child exits.
  OtherStation station([&] {
    TableError error;
    held = Table::open(files, "t", OpenOptions{}, error);
    // flush_record makes the record visible to this process, while the append keeps record 1
    // locked.
    return held && held->append() && held->put(1, Value("CHILD")) && held->flush_record();
  });
  ASSERT_TRUE(station.started());
  EXPECT_FALSE(open("t", false));  // the other station has it open
  EXPECT_TRUE(last_error.sharing_conflict());
  auto t = open("t");
  ASSERT_TRUE(t);
  // The other process's append is seen through the file itself.
  EXPECT_EQ(t->record_count(), 1u);
  EXPECT_FALSE(t->lock_record(1));  // still locked by the other station
  EXPECT_TRUE(station.finish());
  EXPECT_TRUE(t->lock_record(1));  // its locks died with it
  EXPECT_EQ(t->get(1).text(), "CHILD   ");
}

// Other programs and file servers use the classic per-process record locks;
// ours must collide with them on the same regions.
TEST_F(TableTest, ClassicRecordLocksOfAnotherProgramConflict) {
  ASSERT_TRUE(create("t", kStock));
  OtherStation program([&] {
    // Opens the file directly, without Table, as a program using plain fcntl locks would.
    const int fd = ::open(files.resolve("t.dbf").c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // The region comes from the same LockLayout the table uses, one byte for record 5.
    fl.l_start = static_cast<off_t>(LockLayout::standard().record(5));
    fl.l_len = 1;
    // F_SETLK does not wait. The descriptor stays open, so the lock lasts until the child exits.
    return fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0;
  });
  ASSERT_TRUE(program.started());
  auto t = open("t");
  EXPECT_FALSE(t->lock_record(5));
  // Only record 5's byte is taken, so record 6 can still be locked.
  EXPECT_TRUE(t->lock_record(6));
  // A file lock covers record 5's region as well, so it collides with the single-byte lock.
  EXPECT_FALSE(t->lock_file());
  EXPECT_TRUE(program.finish());
  EXPECT_TRUE(t->lock_file());
}

TEST_F(TableTest, DeletionFlagsPackAndZap) {
  ASSERT_TRUE(create("t", kStock));
  auto t = open("t", false);
  for (const char* name : {"A", "B", "C", "D"}) {
    t->append();
    t->put(1, Value(name));
  }
  t->go_to(2);
  t->delete_record();
  t->close();
  // Another program marked record 3 with 'D' and record 4 with 'E'.
  std::string b = bytes("t.dbf");
  // The flag bytes of records 3 and 4 (130 + 2 * 18 and 130 + 3 * 18) are changed behind the
  // table's back.
  b[130 + 2 * 18] = 'D';
  b[130 + 3 * 18] = 'E';
  write_bytes("t.dbf", b);
  t = open("t", false);
  t->go_to(3);
  // A 'D' flag counts as deleted, while the 'E' of record 4 does not.
  EXPECT_TRUE(t->deleted());
  t->recall();
  t->go_to(4);
  EXPECT_FALSE(t->deleted());
  t->delete_record();
  // Moving to another record writes the pending flag changes, so the file bytes can be checked
  // next.
  t->go_to(1);
  // recall turned record 3's 'D' into 'E', and deleting record 4 turned its 'E' into 'D'.
  EXPECT_EQ(bytes("t.dbf")[130 + 2 * 18], 'E');
  EXPECT_EQ(bytes("t.dbf")[130 + 3 * 18], 'D');
  t->go_to(4);
  t->put(1, Value("Z"));  // assigning a field writes the classic flag
  t->go_to(1);
  EXPECT_EQ(bytes("t.dbf")[130 + 3 * 18], '*');
  // Records 2 and 4 are deleted, so pack keeps A and C as records 1 and 2.
  ASSERT_TRUE(t->pack());
  EXPECT_EQ(t->record_count(), 2u);
  EXPECT_EQ(t->get(1).text(), "A       ");
  t->go_to(2);
  EXPECT_EQ(t->get(1).text(), "C       ");
  // 130 + 2 * 18 + 1 = 167: the two kept records and the end marker.
  EXPECT_EQ(bytes("t.dbf").size(), 130u + 2 * 18u + 1u);
  ASSERT_TRUE(t->zap());
  // Zap leaves the header and the end marker, 131 bytes.
  EXPECT_EQ(bytes("t.dbf").size(), 131u);
  EXPECT_EQ(t->record_count(), 0u);

  auto shared = open("t", true);
  EXPECT_FALSE(shared);  // still open exclusively
  t.reset();
  shared = open("t", true);
  // Pack is refused on a shared handle and reports ExclusiveRequired.
  EXPECT_FALSE(shared->pack());
  EXPECT_EQ(shared->error().kind, TableErrorKind::ExclusiveRequired);
}

TEST_F(TableTest, ReadOnlyOpenRefusesChanges) {
  ASSERT_TRUE(create("t", kStock));
  // The third argument opens the table read-only, so changes are refused.
  auto t = open("t", true, true);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->append());
  EXPECT_EQ(t->error().kind, TableErrorKind::WriteNotAllowed);
  // A refused write on a read-only table reports specific code 1025.
  EXPECT_EQ(t->error().specific_code(), 1025);
}

}  // namespace
}  // namespace intra

namespace intra {
namespace {

// What the index list of a table hears: the record as read before its
// first change, and every write with whether the record is new.
struct RecordingObserver : RecordObserver {
  // Events in the order the table calls them, compared whole by the tests.
  std::vector<std::string> events;
  // Field 1 is INDEKS, read before the first change, so the event shows the old padded text.
  void before_first_change(Table& t) override { events.push_back("change " + t.get(1).text()); }
  bool record_written(Table&, std::uint32_t recno, bool appended) override {
    events.push_back("written " + std::to_string(recno) + (appended ? " new" : ""));
    // True lets the table go on with the write or rewrite.
    return true;
  }
  bool table_rewritten(Table&) override {
    events.push_back("rewritten");
    return true;
  }
};

// Whole records appended in bulk leave the very file record-by-record
// appends leave, alone in one write and shared (or watched) one by one.
TEST_F(TableTest, BulkAppendsLeaveTheFileOfSingleAppends) {
  // Three 18-byte records with the layout of kStock; the second is flagged '*' and has a blank
  // date.
  const std::string records = std::string(" 1A1      20261213") + "*2B2              " + " 3C3      20261201";
  std::size_t appended = 0;
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "alone");
    const std::string bulk_name = shared ? "bulk1" : "bulk0", single_name = shared ? "single1" : "single0";
    ASSERT_TRUE(create(bulk_name, kStock));
    ASSERT_TRUE(create(single_name, kStock));
    auto bulk = open(bulk_name, shared);
    // The first 36 bytes are two whole records, so `appended` becomes 2.
    ASSERT_TRUE(bulk->append_records(records.substr(0, 36), appended));
    EXPECT_EQ(appended, 2u);
    // The remaining 18 bytes are one record, which becomes record 3.
    ASSERT_TRUE(bulk->append_records(records.substr(36), appended));
    EXPECT_EQ(bulk->recno(), 3u);
    EXPECT_EQ(bulk->get(1).text(), "C3      ");  // the last one is current
    ASSERT_TRUE(bulk->go_to(2));
    EXPECT_TRUE(bulk->deleted());
    ASSERT_TRUE(bulk->commit());
    auto single = open(single_name, shared);
    for (std::size_t at = 0; at < records.size(); at += 18) {
      ASSERT_TRUE(single->append());
      // put_record takes the same 18 raw bytes, flag included, that append_records took in bulk.
      ASSERT_TRUE(single->put_record(records.substr(at, 18)));
    }
    ASSERT_TRUE(single->commit());
    bulk.reset();
    single.reset();
    // Byte-identical files show that bulk and single appends encode the header count, the records
    // and the end marker the same way.
    EXPECT_EQ(bytes(bulk_name + ".dbf"), bytes(single_name + ".dbf"));
  }
  // A length that is not whole records is refused, nothing appended.
  auto t = open("bulk0", false);
  // 20 bytes is not a multiple of 18, so nothing is written and `appended` is set to 0.
  EXPECT_FALSE(t->append_records(records.substr(0, 20), appended));
  EXPECT_EQ(appended, 0u);
  EXPECT_EQ(t->record_count(), 3u);
  // Watched records are told one by one, as single appends tell them.
  RecordingObserver seen;
  t->set_observer(&seen);
  ASSERT_TRUE(t->append_records(records.substr(0, 36), appended));
  ASSERT_TRUE(t->commit());
  // The two bulk records become 4 and 5 and are reported one by one as new.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"written 4 new", "written 5 new"}));
  t->set_observer(nullptr);  // the observer goes before the table closes
}

// Whole records rewritten in place leave what single rewrites leave; only
// records that exist are taken.
TEST_F(TableTest, BulkRewritesLeaveTheFileOfSingleRewrites) {
  const std::string records = std::string(" 1A1      20261213") + " 2B2      20261212" + " 3C3      20261201";
  // Two replacement records: the first deleted with a new date, the second with a blank date.
  const std::string changed = std::string("*9B9      20270101") + " 8C8              ";
  std::size_t appended = 0;
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "alone");
    const std::string bulk_name = shared ? "bulk1" : "bulk0", single_name = shared ? "single1" : "single0";
    for (const std::string& name : {bulk_name, single_name}) {
      ASSERT_TRUE(create(name, kStock));
      // Both tables are filled alone, so they start from the same three records.
      auto t = open(name, false);
      ASSERT_TRUE(t->append_records(records, appended));
    }
    auto bulk = open(bulk_name, shared);
    if (shared) {
      // A shared handle needs the file lock for put_records.
      ASSERT_TRUE(bulk->lock_file());
    }
    // The first argument is the first record rewritten: starting at 3, two records would need
    // record 4.
    EXPECT_FALSE(bulk->put_records(3, changed));  // record 4 does not exist
    // Record 0 does not exist either, so even one record is refused.
    EXPECT_FALSE(bulk->put_records(0, changed.substr(0, 18)));
    // Rewrites records 2 and 3 and leaves the last one current.
    ASSERT_TRUE(bulk->put_records(2, changed));
    EXPECT_EQ(bulk->recno(), 3u);
    EXPECT_EQ(bulk->get(1).text(), "C8      ");
    ASSERT_TRUE(bulk->go_to(2));
    EXPECT_TRUE(bulk->deleted());
    auto single = open(single_name, shared);
    if (shared) {
      ASSERT_TRUE(single->lock_file());
    }
    for (std::uint32_t n = 2; n <= 3; ++n) {
      ASSERT_TRUE(single->go_to(n));
      // The single path writes the same two records one at a time.
      ASSERT_TRUE(single->put_record(changed.substr((n - 2) * 18, 18)));
    }
    bulk.reset();
    single.reset();
    EXPECT_EQ(bytes(bulk_name + ".dbf"), bytes(single_name + ".dbf"));
  }
}

TEST_F(TableTest, ObserverHearsFirstChangesWritesAndRewrites) {
  ASSERT_TRUE(create("t", kStock));
  auto t = open("t");
  RecordingObserver seen;
  t->set_observer(&seen);
  ASSERT_TRUE(t->append());  // written blank at once, but not yet "gone cold"
  EXPECT_TRUE(seen.events.empty());
  t->put(1, Value("ONE"));
  // Changes to a record this handle has just appended bring no "change" event, since the record
  // had no earlier state.
  t->put(0, Value("1"));
  // The second append makes record 1 go cold, so it is reported written as new.
  ASSERT_TRUE(t->append());
  t->unlock_all();  // the second new record goes cold unchanged
  ASSERT_TRUE(t->lock_record(1));
  t->go_to(1);
  EXPECT_FALSE(t->put(2, Value("not a date")));  // refused before anything changes
  // The first change to an existing record: the observer sees INDEKS as "ONE" padded to 8.
  t->put(1, Value("UNO"));
  t->delete_record();
  // Moving off record 1 writes it; the delete and the put come as one "written 1" without "new".
  t->go_to(2);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"written 1 new", "written 2 new", "change ONE     ",
                                                    "written 1"}));
  t.reset();
  auto alone = open("t", false);
  alone->set_observer(&seen);
  seen.events.clear();
  ASSERT_TRUE(alone->pack());
  // Pack reports one table rewrite, not a write per record.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"rewritten"}));
}

}  // namespace
}  // namespace intra

namespace intra {
namespace {

TEST_F(TableTest, FieldNamesAreTrimmedAndCheckedAtCreation) {
  // The name is trimmed and upper-cased, so "  mag     " is stored as MAG.
  ASSERT_TRUE(create("t", {{"  mag     ", 'C', 1, 0}, {"NR", 'N', 3, 0}}));
  auto t = open("t", false);
  // field_index counts from 0.
  EXPECT_EQ(t->field_index("MAG"), 0);
  t.reset();
  for (const auto& bad : std::vector<std::vector<FieldSpec>>{
           {{"LONGNAME_ABC", 'C', 1, 0}}, {{"A", 'C', 1, 0}, {"a", 'N', 2, 0}}, {{"B-1", 'C', 1, 0}}, {{"  ", 'C', 1, 0}}}) {
    EXPECT_FALSE(create("bad", bad)) << bad[0].name;
    EXPECT_EQ(last_error.kind, TableErrorKind::CreateError);
  }
}

TEST_F(TableTest, ErrorOfTheLastOperationOnly) {
  ASSERT_TRUE(create("t", {{"NR", 'N', 3, 0}}));
  auto t = open("t", false);
  t->append();
  // 1234 needs 4 digits in a field 3 wide.
  EXPECT_FALSE(t->put(0, Value(1234)));
  EXPECT_EQ(t->error().kind, TableErrorKind::DataWidth);
  EXPECT_TRUE(t->put(0, Value(12)));
  // A successful put clears the error the failed one left.
  EXPECT_FALSE(t->error());
}

}  // namespace
}  // namespace intra
