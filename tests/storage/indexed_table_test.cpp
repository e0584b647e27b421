/*
 * Tests a table kept with its indexes: a cursor walks and seeks in index order and hides deleted
 * records, keys follow edits, appends, pack and zap, another open of the same table sees appended
 * keys, and commit forces written index files to disk. Area builds the index list and the cursor
 * from one open table. The fixture creates the "items" table in SetUp, and area() opens it shared
 * or exclusive. random_run replays a seeded mix of edits against an ordered model of the live
 * keys. SyncWatch wraps the file system to log which files are synced.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "storage/index_list.h"
#include "storage/table_cursor.h"
#include "support/forwarding_file.h"
#include "support/forwarding_file_system.h"
#include "table_fixture.h"

namespace intra {
namespace {

using testing::TableFixture;

// Field 0 is INDEKS and field 1 is ILOSC, the indexes used with put throughout.
const std::vector<FieldSpec> kItems = {{"INDEKS", 'C', 8, 0}, {"ILOSC", 'N', 5, 0}, {"DATA", 'D', 8, 0}};

// A table open with its index list and a cursor, as a work area holds them.
struct Area {
  // Members are destroyed in reverse order, so the cursor goes first, then the index list, and the
  // table they were built from goes last.
  std::unique_ptr<Table> table;
  std::unique_ptr<IndexList> indexes;
  std::unique_ptr<TableCursor> cursor;
  Area(std::unique_ptr<Table> t, const std::string& alias) : table(std::move(t)) {
    indexes = std::make_unique<IndexList>(*table, alias);
    cursor = std::make_unique<TableCursor>(*table, *indexes);
  }
  // Every record number in the controlling order, as skipping visits them.
  std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> seen;
    cursor->go_top();
    while (!cursor->eof()) {
      seen.push_back(cursor->recno());
      cursor->skip(1);
    }
    return seen;
  }
  // Walks from the last record towards the first; a skip back past the first record sets bof,
  // which ends the walk.
  std::vector<std::uint32_t> walk_back() {
    std::vector<std::uint32_t> seen;
    cursor->go_bottom();
    while (!cursor->eof() && !cursor->bof()) {
      seen.push_back(cursor->recno());
      cursor->skip(-1);
      if (cursor->bof()) break;
    }
    return seen;
  }
};

// A file system that notes the name of every file forced to disk.
class SyncWatch final : public intra::testing::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::vector<std::string> synced;

  // Each opened file is wrapped so that its sync calls are logged under the name it was opened
  // with; a failed open still yields nullptr.
  std::unique_ptr<File> open(std::string_view p, OpenMode mode) override {
    auto real_file = real().open(p, mode);
    if (!real_file) return nullptr;
    return std::make_unique<Watched>(std::move(real_file), std::string(p), synced);
  }

 private:
  class Watched final : public intra::testing::ForwardingFile {
   public:
    Watched(std::unique_ptr<File> f, std::string name, std::vector<std::string>& synced)
        : ForwardingFile(std::move(f)), name_(std::move(name)), synced_(synced) {}
    bool sync() override {
      synced_.push_back(name_);
      return ForwardingFile::sync();
    }

   private:
    std::string name_;
    // Refers to the owning file system's list, so that file system must outlive every file it
    // opened.
    std::vector<std::string>& synced_;
  };
};

struct IndexedTableTest : ::testing::Test, TableFixture {
  // Returns null when the open fails; the callers dereference the result without checking it.
  std::unique_ptr<Area> area(bool shared = true) {
    auto t = open("items", shared);
    return t ? std::make_unique<Area>(std::move(t), "items") : nullptr;
  }
  void fill(Area& a, const std::vector<std::pair<std::string, int>>& rows) {
    for (const auto& [indeks, ilosc] : rows) {
      ASSERT_TRUE(a.table->append());
      ASSERT_TRUE(a.table->put(0, Value(indeks)));
      ASSERT_TRUE(a.table->put(1, Value(ilosc)));
    }
    // Releases whatever locks the appends and puts took, so a later shared open is not blocked.
    ASSERT_TRUE(a.table->unlock_all());
  }
  void SetUp() override { ASSERT_TRUE(create("items", kItems)); }
};

TEST_F(IndexedTableTest, BuiltIndexOrdersSeeksAndHidesDeletedRecords) {
  auto a = area(false);
  // Records 1 to 5 hold B, A, C, AB and A. Keys are padded with spaces to 8, and a space sorts
  // before letters, so the order is A(2), A(5), AB(4), B(1), C(3).
  fill(*a, {{"B", 2}, {"A", 1}, {"C", 3}, {"AB", -5}, {"A", 7}});
  ASSERT_TRUE(a->indexes->create("items", "INDEKS")) << a->indexes->error().message();
  ASSERT_TRUE(a->cursor->set_order(1));
  EXPECT_EQ(a->walk(), (std::vector<std::uint32_t>{2, 5, 4, 1, 3}));  // equal keys in record order
  EXPECT_EQ(a->walk_back(), (std::vector<std::uint32_t>{3, 1, 4, 5, 2}));

  EXPECT_TRUE(a->cursor->seek(Value("AB")));
  EXPECT_TRUE(a->cursor->found());
  EXPECT_EQ(a->cursor->recno(), 4u);
  EXPECT_TRUE(a->cursor->seek(Value("A")));  // the first key beginning with it
  EXPECT_EQ(a->cursor->recno(), 2u);
  // No key begins with "BB", so the cursor ends past the last key, on the phantom record.
  EXPECT_TRUE(a->cursor->seek(Value("BB")));
  EXPECT_FALSE(a->cursor->found());
  EXPECT_TRUE(a->cursor->eof());  // no soft seek: a miss ends at the end
  EXPECT_TRUE(a->table->at_phantom());

  a->table->go_to(2);
  a->table->delete_record();
  // Once record 2 is deleted it drops out of the walk.
  EXPECT_EQ(a->walk(), (std::vector<std::uint32_t>{5, 4, 1, 3}));
  EXPECT_TRUE(a->cursor->seek(Value("A")));
  EXPECT_EQ(a->cursor->recno(), 5u);  // the deleted one is skipped, the next "A" still counts
  a->cursor->set_deleted_hidden(false);
  EXPECT_EQ(a->walk().size(), 5u);

  // A numeric key with negatives sorts like the numbers.
  ASSERT_TRUE(a->indexes->create("ilosc", "ILOSC"));
  a->cursor->set_order(1);
  // ILOSC holds 2, 1, 3, -5 and 7, so the order is 4, 2, 1, 3, 5. Record 2 appears because deleted
  // records are shown again.
  EXPECT_EQ(a->walk(), (std::vector<std::uint32_t>{4, 2, 1, 3, 5}));
  EXPECT_TRUE(a->cursor->seek(Value(-5)));
  EXPECT_EQ(a->cursor->recno(), 4u);
  // check() returns one string per problem it finds, and each one fails the test.
  for (const std::string& problem : a->indexes->index(0).check()) ADD_FAILURE() << problem;
}

TEST_F(IndexedTableTest, KeysFollowChangesAppendsPackAndZap) {
  {
    auto a = area(false);
    fill(*a, {{"K1", 1}, {"K2", 2}, {"K3", 3}});
    // The index is built with an exclusive open; the scope closes that open before the table is
    // reopened shared.
    ASSERT_TRUE(a->indexes->create("items", "INDEKS"));
  }
  auto a = area();
  ASSERT_TRUE(a->indexes->add("items"));
  a->cursor->set_order(1);
  ASSERT_TRUE(a->table->lock_record(1));
  a->table->go_to(1);
  // Record 1 changes from K1 to K9 while it holds the record lock.
  a->table->put(0, Value("K9"));
  EXPECT_EQ(a->walk(), (std::vector<std::uint32_t>{2, 3, 1}));  // the key moved when the record went cold

  // A shared append is written blank at once; its key enters with its values.
  ASSERT_TRUE(a->table->append());
  a->table->put(0, Value("K0"));
  // The appended K0 becomes record 4 and sorts before K2.
  EXPECT_EQ(a->walk(), (std::vector<std::uint32_t>{4, 2, 3, 1}));
  a->table->unlock_all();
  for (const std::string& problem : a->indexes->index(0).check()) ADD_FAILURE() << problem;
  a.reset();

  auto alone = area(false);
  ASSERT_TRUE(alone->indexes->add("items.ntx"));
  alone->cursor->set_order(1);
  alone->table->go_to(2);
  alone->table->delete_record();
  // Record 2 (K2) is removed. The survivors K9, K3 and K0 become records 1, 2 and 3, so the order
  // K0 K3 K9 walks 3, 2, 1.
  ASSERT_TRUE(alone->table->pack());
  EXPECT_EQ(alone->walk(), (std::vector<std::uint32_t>{3, 2, 1}));  // K0 K3 K9 renumbered
  ASSERT_TRUE(alone->table->zap());
  EXPECT_TRUE(alone->walk().empty());
  EXPECT_EQ(bytes("items.ntx").size(), 2048u);
}

TEST_F(IndexedTableTest, MissingOldKeyIsReportedAndTheNewKeyStillEnters) {
  auto a = area(false);
  fill(*a, {{"X", 1}});
  ASSERT_TRUE(a->indexes->create("items", "INDEKS"));
  std::vector<std::string> messages;
  a->indexes->set_message_sink([&](std::string_view m) { messages.emplace_back(m); });
  bool missing = false;
  // Takes the key of record 1 out of the index directly, with no new key, so the flush below
  // cannot find the old key it must replace.
  ASSERT_TRUE(a->indexes->index(0).update(std::string("X       "), std::nullopt, 1, missing));
  a->table->go_to(1);
  a->table->put(0, Value("Y"));
  a->table->flush_record();
  // The sink receives the report of the missing key, and the new key Y is still entered.
  EXPECT_EQ(messages, (std::vector<std::string>{"\n\rntxGoCold: Cannot find current key. 1"}));
  a->cursor->set_order(1);
  EXPECT_TRUE(a->cursor->seek(Value("Y")));
}

TEST_F(IndexedTableTest, AnotherStationsUpdatesAreSeenThroughTheVersionCounter) {
  {
    auto setup = area(false);
    fill(*setup, {{"A", 1}, {"C", 3}});
    ASSERT_TRUE(setup->indexes->create("items", "INDEKS"));
  }
  auto a = area();
  auto b = area();
  ASSERT_TRUE(a->indexes->add("items") && b->indexes->add("items"));
  a->cursor->set_order(1);
  b->cursor->set_order(1);
  // This walk leaves B with the index pages read before A's append.
  EXPECT_EQ(b->walk(), (std::vector<std::uint32_t>{1, 2}));  // B has the pages cached now
  ASSERT_TRUE(a->table->append());
  a->table->put(0, Value("B"));
  a->table->unlock_all();
  // A's appended "B" is record 3 and shows up between A and C.
  EXPECT_EQ(b->walk(), (std::vector<std::uint32_t>{1, 3, 2}));
  EXPECT_TRUE(b->cursor->seek(Value("B")));
  EXPECT_EQ(b->cursor->recno(), 3u);
}

// Long random runs of appends, key-moving changes, deletions, packs and
// seeks, compared after every step with an ordered model of the live keys.
void random_run(IndexedTableTest& t, bool shared, unsigned seed) {
  // A fixed seed makes each run repeat the same sequence of steps.
  std::mt19937 random(seed);
  auto a = t.area(false);
  ASSERT_TRUE(a->indexes->create("items", "UPPER(INDEKS)+STR(ILOSC,5)"));
  a.reset();
  a = t.area(shared);
  ASSERT_TRUE(a->indexes->add("items"));
  a->cursor->set_order(1);
  std::map<std::uint32_t, std::string> live;  // recno -> key
  // Mirrors the index expression: INDEKS padded to 8 and upper-cased, then ILOSC right-aligned in
  // 5 places. For example, "ab" with -7 gives "AB      " followed by "   -7".
  auto key_of = [](const std::string& indeks, int ilosc) {
    std::string k = indeks;
    k.resize(8, ' ');
    for (char& c : k)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    char num[8];
    std::snprintf(num, sizeof num, "%5d", ilosc);
    return k + num;
  };
  auto random_indeks = [&] {
    std::string s;
    // Builds 1 to 3 characters drawn from a, b, A and B, so duplicate keys are frequent.
    for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i) s += static_cast<char>("abAB"[random() % 4]);
    return s;
  };
  for (int step = 0; step < 400; ++step) {
    const auto what = random() % 10;
    // About 40% of steps append (every step does while nothing is live), 30% change a key, 20%
    // delete, and 10% pack. In a shared run the packing step does nothing but unlock.
    if (what < 4 || live.empty()) {
      const std::string indeks = random_indeks();
      const int ilosc = static_cast<int>(random() % 200) - 100;
      ASSERT_TRUE(a->table->append());
      a->table->put(0, Value(indeks));
      a->table->put(1, Value(ilosc));
      // The model stores the key under the record number the append received.
      live[a->table->recno()] = key_of(indeks, ilosc);
    } else if (what < 7) {
      auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
      // Locks the record before changing it, because a shared open needs the lock.
      ASSERT_TRUE(a->table->lock_record(it->first));
      a->table->go_to(it->first);
      const std::string indeks = random_indeks();
      const int ilosc = static_cast<int>(random() % 200) - 100;
      a->table->put(0, Value(indeks));
      a->table->put(1, Value(ilosc));
      it->second = key_of(indeks, ilosc);
    } else if (what < 9) {
      auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
      ASSERT_TRUE(a->table->lock_record(it->first));
      a->table->go_to(it->first);
      a->table->delete_record();
      live.erase(it);
    } else if (!shared) {
      ASSERT_TRUE(a->table->pack());
      std::map<std::uint32_t, std::string> renumbered;
      std::uint32_t n = 0;
      // Pack keeps the survivors in record order and numbers them from 1, as the recno-ordered map
      // is read here.
      for (const auto& [recno, key] : live) renumbered[++n] = key;
      live = renumbered;
    }
    a->table->unlock_all();
    // The model's order: by key, equal keys by record number is not
    // guaranteed after changes, so compare keys and the record set.
    std::multimap<std::string, std::uint32_t> ordered;
    // Equal keys may come out of the index in any record order, so the check below compares only
    // keys position by position and then confirms that each record is live.
    for (const auto& [recno, key] : live) ordered.emplace(key, recno);
    const std::vector<std::uint32_t> seen = a->walk();
    ASSERT_EQ(seen.size(), ordered.size()) << "step " << step;
    std::size_t i = 0;
    for (const auto& [key, recno] : ordered) {
      a->table->go_to(seen[i++]);
      ASSERT_EQ(a->indexes->current_key(0), key) << "step " << step;
      ASSERT_TRUE(live.count(a->table->recno())) << "step " << step;
    }
    // Every 50 steps, starting at step 0, runs the structural check and seeks a random live key.
    if (step % 50 == 0) {
      for (const std::string& problem : a->indexes->index(0).check()) FAIL() << problem;
      if (!ordered.empty()) {
        const auto& [key, recno] = *std::next(ordered.begin(), static_cast<long>(random() % ordered.size()));
        ASSERT_TRUE(a->cursor->seek(Value(key.substr(0, 8) + key.substr(8))));
        ASSERT_TRUE(a->cursor->found());
      }
    }
  }
}

// Each run uses a fixed seed, one with an exclusive open and one with a shared open.
TEST_F(IndexedTableTest, RandomRunMatchesTheModelExclusive) { random_run(*this, false, 11); }
TEST_F(IndexedTableTest, RandomRunMatchesTheModelShared) { random_run(*this, true, 23); }

// A commit forces the index files written since the last flush to disk
// with the table, not only at close: a crash after the commit finds the
// keys of every committed record.
TEST_F(IndexedTableTest, CommitForcesTheWrittenIndexesToDisk) {
  ASSERT_TRUE(create("items", kItems));
  {
    auto a = area(false);
    ASSERT_TRUE(a->indexes->create("items", "indeks"));
  }
  // The table is opened through the watcher so that every sync of the table and its index files is
  // logged.
  SyncWatch watch(files);
  TableError error;
  auto table = Table::open(watch, "items", OpenOptions{true, false}, error);
  ASSERT_TRUE(table) << error.message();
  Area a(std::move(table), "items");
  ASSERT_TRUE(a.indexes->add("items"));
  ASSERT_TRUE(a.table->append());
  ASSERT_TRUE(a.table->put(0, Value("NEW")));
  ASSERT_TRUE(a.table->commit()) << a.table->error().message();
  const auto count = [&](const std::string& name) {
    return std::count(watch.synced.begin(), watch.synced.end(), name);
  };
  // The first commit after writes syncs both the table and the index exactly once.
  EXPECT_EQ(count("items.dbf"), 1);
  EXPECT_EQ(count("items.ntx"), 1);
  // Nothing written since: the next commit forces nothing again.
  watch.synced.clear();
  // With nothing written since the last commit, a second commit syncs no index file.
  ASSERT_TRUE(a.table->commit());
  EXPECT_EQ(count("items.ntx"), 0);
}

}  // namespace
}  // namespace intra
