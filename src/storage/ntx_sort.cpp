/*
 * Sorts (key, record number) pairs for an index build, in memory when they fit and otherwise by an
 * external merge sort through a temporary file. add() collects pairs as sort items, each holding
 * the first eight key bytes as a number, its place in the buffer and the record number; the key
 * bytes beyond those eight go into a separate tails array. When the buffer reaches its capacity,
 * spill_run() sorts it and writes it as one run of fixed-size records. finish() either sorts the
 * only buffer or spills the last one and opens a reader per run. next() then hands out the pairs
 * in key order, ties in the order they were added.
 */
#include "storage/ntx_sort.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "storage/ntx_bytes.h"

namespace intra {
namespace {

// Only these leading key bytes go into the radix sort; any longer key keeps its remaining bytes in
// tails_.
constexpr std::size_t kPrefixBytes = 8;
// Each spilled record is the key bytes followed by this many bytes of record number.
constexpr std::size_t kRecnoBytes = 4;
// Memory per pair besides the key bytes beyond the prefix: its sort item
// and the item's place in the scratch array of the radix sort.
constexpr std::size_t kPairOverhead = 2 * 16;
// One key byte per radix pass, so 256 buckets.
constexpr int kRadixBits = 8;
constexpr std::size_t kBuckets = std::size_t{1} << kRadixBits;
// Size of each write to the sort file and the largest read buffer of one run.
constexpr std::size_t kIoChunk = std::size_t{1} << 20;
constexpr int kNameAttempts = 16;

// Keeps the trailing separator so a bare name can be appended; with no separator the sort file
// goes to the current directory.
std::string directory_of(const std::string& file_name) {
  const std::size_t slash = file_name.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : file_name.substr(0, slash + 1);
}

}  // namespace

// Reads one sorted run of the temporary file through a buffer.
class NtxPairSorter::RunReader {
 public:
  // The buffer holds at least one record; filled_ and position_ start at 0, so the first advance()
  // loads it.
  RunReader(File& file, Run run, std::size_t record_size, std::size_t buffer_records)
      : file_(file), next_offset_(run.offset), left_in_file_(run.count), record_size_(record_size),
        buffer_(std::max<std::size_t>(1, buffer_records) * record_size) {}

  // Moves to the next record; false at the end of the run or on a short read
  // (`failed` set then).
  bool advance(bool& failed) {
    // Records within the buffer are served before anything more is read from the file.
    position_ += record_size_;
    if (position_ < filled_) return true;
    if (left_in_file_ == 0) return false;
    // left_in_file_ counts the records of this run not yet loaded, so a refill never reads into
    // the next run.
    const std::uint64_t records = std::min<std::uint64_t>(left_in_file_, buffer_.size() / record_size_);
    const auto bytes = static_cast<std::size_t>(records * record_size_);
    const long long got = file_.read_at(next_offset_, buffer_.data(), bytes);
    if (got != static_cast<long long>(bytes)) {
      failed = true;
      return false;
    }
    next_offset_ += bytes;
    left_in_file_ -= records;
    filled_ = bytes;
    position_ = 0;
    return true;
  }
  const unsigned char* key() const { return buffer_.data() + position_; }
  // The record number sits in the last four bytes of the record, after the key.
  std::uint32_t recno() const { return ntx_bytes::u32(buffer_.data() + position_ + record_size_ - kRecnoBytes); }

 private:
  File& file_;
  std::uint64_t next_offset_;
  std::uint64_t left_in_file_;
  std::size_t record_size_;
  std::vector<unsigned char> buffer_;
  std::size_t filled_ = 0;
  std::size_t position_ = 0;
};

// Capacity is the budget over the memory per pair; for example a 10-byte key has 2 tail bytes, so
// 34 bytes a pair, and a 1,048,576-byte budget gives 30,840 pairs. It is at least 2.
NtxPairSorter::NtxPairSorter(FileSystem& fs, std::string index_file_name, const NtxKeyOrder& order,
                             std::size_t memory_budget, TableError& error)
    : fs_(fs), index_file_name_(std::move(index_file_name)), order_(order), key_size_(order.key_size()),
      record_size_(order.key_size() + kRecnoBytes),
      // Buffer positions are 32-bit.
      capacity_(std::clamp<std::size_t>(
          memory_budget / (order.key_size() - std::min(order.key_size(), kPrefixBytes) + kPairOverhead), 2,
          std::numeric_limits<std::uint32_t>::max())),
      memory_budget_(memory_budget), error_(error), tail_size_(key_size_ - std::min(key_size_, kPrefixBytes)),
      key_buffer_(key_size_) {}

// The readers hold a reference to the sort file, so they go first; the file is closed before its
// name is removed.
NtxPairSorter::~NtxPairSorter() {
  readers_.clear();
  if (temporary_) {
    temporary_.reset();
    fs_.remove(temporary_name_);
  }
}

// failed_ makes every later add(), finish() and next() return false at once.
bool NtxPairSorter::fail(const std::string& detail, int os_code) {
  failed_ = true;
  error_ = TableError::make(TableErrorKind::IndexCreateError, index_file_name_, detail, os_code);
  return false;
}

// Packs the bytes from the high end, so a 3-byte key "ABC" becomes 0x414243 shifted left by 40 and
// numeric order matches byte order. Inverting it for a descending order lets every sort stay
// ascending.
std::uint64_t NtxPairSorter::prefix_of(const unsigned char* key) const {
  std::uint64_t prefix = 0;
  const std::size_t n = std::min(key_size_, kPrefixBytes);
  for (std::size_t i = 0; i < n; ++i) prefix = (prefix << 8) | key[i];
  prefix <<= 8 * (kPrefixBytes - n);
  return order_.descending() ? ~prefix : prefix;
}

// A full buffer is spilled before the new pair goes in, so the pair starts the next run; index is
// the pair's place in the buffer and its tail starts at index times the tail size.
bool NtxPairSorter::add(const unsigned char* key, std::uint32_t recno) {
  if (failed_) return false;
  if (items_.size() == capacity_ && !spill_run()) return false;
  items_.push_back({prefix_of(key), static_cast<std::uint32_t>(items_.size()), recno});
  if (tail_size_ > 0) tails_.insert(tails_.end(), key + kPrefixBytes, key + key_size_);
  return true;
}

// Least significant byte first, each pass stable, so items of equal
// prefixes stay in the order of adding. A byte that is the same in every
// item (the padding of short keys, a constant column) costs no pass.
void NtxPairSorter::sort_buffer() {
  const std::size_t n = items_.size();
  const std::size_t significant = std::min(key_size_, kPrefixBytes);
  std::vector<std::array<std::size_t, kBuckets>> counts(significant);
  for (auto& c : counts) c.fill(0);
  // One pass counts every byte position at once; byte b of the key sits at shift 56 minus 8b of
  // the prefix.
  for (const SortItem& item : items_)
    for (std::size_t b = 0; b < significant; ++b) ++counts[b][(item.prefix >> (56 - 8 * b)) & (kBuckets - 1)];
  scratch_.resize(n);
  for (std::size_t b = significant; b-- > 0;) {
    auto& count = counts[b];
    // A bucket holding all n items means that byte is equal everywhere and a pass would change
    // nothing.
    if (std::find(count.begin(), count.end(), n) != count.end()) continue;
    std::size_t start = 0;
    // Turns the counts into start positions, for example counts 3, 0, 2 become 0, 3, 3.
    for (std::size_t& c : count) start += std::exchange(c, start);
    const int shift = 56 - 8 * static_cast<int>(b);
    for (const SortItem& item : items_) scratch_[count[(item.prefix >> shift) & (kBuckets - 1)]++] = item;
    items_.swap(scratch_);
  }
  // Frees the scratch memory instead of keeping it until the next run.
  scratch_ = {};
  if (tail_size_ > 0) sort_equal_prefixes();
}

// Keys longer than the prefix: runs of equal prefixes are ordered by the
// rest of the key, ties by the order of adding.
void NtxPairSorter::sort_equal_prefixes() {
  // Items are already in prefix order here, so equal prefixes lie next to each other.
  for (auto run = items_.begin(); run != items_.end();) {
    auto end = run + 1;
    while (end != items_.end() && end->prefix == run->prefix) ++end;
    if (end - run > 1) sort_by_tail(&*run, &*run + (end - run), 0);
    run = end;
  }
}

// Orders items whose keys agree before byte `offset` of the tail. A short
// run is sorted by comparing the tails; a longer one by the next 8 tail
// bytes taken as a number (most pairs differ there, and comparing numbers
// is cheaper than comparing bytes), then each run of equal numbers by the
// bytes after them.
void NtxPairSorter::sort_by_tail(SortItem* first, SortItem* last, std::size_t offset) {
  const std::size_t n = static_cast<std::size_t>(last - first);
  const unsigned char* tails = tails_.data();
  const std::size_t size = tail_size_;
  const bool descending = order_.descending();
  // All tail bytes agree, so only the order of adding is left to decide.
  if (offset >= size) {
    std::sort(first, last, [](const SortItem& a, const SortItem& b) { return a.index < b.index; });
    return;
  }
  constexpr std::size_t kShortRun = 16;
  if (n <= kShortRun) {
    const std::size_t rest = size - offset;
    std::sort(first, last, [=](const SortItem& a, const SortItem& b) {
      int c = std::memcmp(tails + a.index * size + offset, tails + b.index * size + offset, rest);
      if (descending) c = -c;
      return c != 0 ? c < 0 : a.index < b.index;
    });
    return;
  }
  // Fewer than eight bytes may be left; they are packed from the high end just as in prefix_of().
  const std::size_t take = std::min(kPrefixBytes, size - offset);
  struct Keyed {
    std::uint64_t chunk;
    SortItem item;
  };
  std::vector<Keyed> keyed(n);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char* bytes = tails + first[i].index * size + offset;
    std::uint64_t chunk = 0;
    for (std::size_t k = 0; k < take; ++k) chunk = (chunk << 8) | bytes[k];
    chunk <<= 8 * (kPrefixBytes - take);
    keyed[i] = {descending ? ~chunk : chunk, first[i]};
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.chunk != b.chunk ? a.chunk < b.chunk : a.item.index < b.item.index;
  });
  for (std::size_t i = 0; i < n; ++i) first[i] = keyed[i].item;
  // The chunk covered the rest of the tail, so equal chunks are equal keys, already ordered by
  // index.
  if (offset + take >= size) return;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && keyed[j].chunk == keyed[i].chunk) ++j;
    if (j - i > 1) sort_by_tail(first + i, first + j, offset + take);
    i = j;
  }
}

// Rebuilds the full key into key_buffer_; the pointer stays valid only until the next call.
const unsigned char* NtxPairSorter::key_of(const SortItem& item) {
  const std::uint64_t prefix = order_.descending() ? ~item.prefix : item.prefix;
  const std::size_t n = std::min(key_size_, kPrefixBytes);
  for (std::size_t i = 0; i < n; ++i) key_buffer_[i] = static_cast<unsigned char>(prefix >> (56 - 8 * i));
  if (tail_size_ > 0) std::memcpy(key_buffer_.data() + n, &tails_[item.index * tail_size_], tail_size_);
  return key_buffer_.data();
}

bool NtxPairSorter::open_temporary_file() {
  std::random_device entropy;
  const std::string directory = directory_of(index_file_name_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char name[16];
    // The name takes 20 random bits as five hex digits; a name that already exists is skipped, up
    // to kNameAttempts times.
    std::snprintf(name, sizeof name, "NTX%05X.TMP", static_cast<unsigned>(entropy() & 0xFFFFF));
    const std::string candidate = directory + name;
    if (fs_.exists(candidate)) continue;
    temporary_ = fs_.open(candidate, OpenMode::CreateTruncate);
    if (!temporary_) return fail("cannot create the sort file " + candidate, dos_error_code(fs_.last_error()));
    temporary_name_ = candidate;
    return true;
  }
  return fail("no free name for a sort file", 0);
}

bool NtxPairSorter::spill_run() {
  if (items_.empty()) return true;
  if (!temporary_ && !open_temporary_file()) return false;
  sort_buffer();
  // The run starts where the file currently ends; the item count is taken before items_ is
  // cleared.
  const Run run{temporary_end_, items_.size()};
  std::vector<unsigned char> chunk;
  // The chunk holds whole records only, at least one, so a write never splits a record.
  chunk.reserve(std::max(kIoChunk / record_size_, std::size_t{1}) * record_size_);
  auto write_chunk = [&]() {
    const long long written = temporary_->write_at(temporary_end_, chunk.data(), chunk.size());
    if (written != static_cast<long long>(chunk.size()))
      return fail("cannot write the sort file " + temporary_name_, dos_error_code(temporary_->os_error()));
    temporary_end_ += chunk.size();
    chunk.clear();
    return true;
  };
  for (const SortItem& item : items_) {
    const unsigned char* key = key_of(item);
    chunk.insert(chunk.end(), key, key + key_size_);
    unsigned char recno[kRecnoBytes];
    ntx_bytes::put_u32(recno, item.recno);
    chunk.insert(chunk.end(), recno, recno + kRecnoBytes);
    // Writes the chunk once one more record would not fit in the capacity reserved for it.
    if (chunk.size() + record_size_ > chunk.capacity() && !write_chunk()) return false;
  }
  if (!chunk.empty() && !write_chunk()) return false;
  runs_.push_back(run);
  items_.clear();
  tails_.clear();
  return true;
}

bool NtxPairSorter::finish() {
  if (failed_) return false;
  // No spill happened, so the pairs are sorted in place and next() serves items_ directly.
  if (runs_.empty()) {
    sort_buffer();
    return true;
  }
  if (!spill_run()) return false;
  // Assigning empty vectors releases their memory for the merge buffers.
  items_ = {};
  tails_ = {};
  return start_merge();
}

bool NtxPairSorter::start_merge() {
  merging_ = true;
  // Half the budget is shared among the runs, each getting at least one record and at most
  // kIoChunk; for example 8 MiB over 64 runs gives 65,536 bytes.
  const std::size_t per_run_bytes = std::clamp<std::size_t>(memory_budget_ / 2 / runs_.size(), record_size_, kIoChunk);
  for (const Run& run : runs_)
    readers_.push_back(std::make_unique<RunReader>(*temporary_, run, record_size_, per_run_bytes / record_size_));
  for (std::size_t r = 0; r < readers_.size(); ++r) {
    // A fresh reader stands before its first record.
    bool failed = false;
    if (readers_[r]->advance(failed)) heap_.push_back(static_cast<int>(r));
    if (failed) return fail("cannot read the sort file " + temporary_name_, dos_error_code(temporary_->os_error()));
  }
  // The comparator says which run is later, so the heap front is the earliest key, and on equal
  // keys the lower run number comes first.
  std::make_heap(heap_.begin(), heap_.end(), [this](int a, int b) {
    const int c = order_.compare_stored(readers_[a]->key(), readers_[b]->key());
    return c != 0 ? c > 0 : a > b;  // earlier runs hold earlier records
  });
  return true;
}

bool NtxPairSorter::next(const unsigned char*& key, std::uint32_t& recno) {
  if (failed_) return false;
  if (!merging_) {
    // emitted_ counts the items already handed out from the in-memory buffer.
    if (emitted_ == items_.size()) return false;
    const SortItem& item = items_[emitted_++];
    key = key_of(item);
    recno = item.recno;
    return true;
  }
  auto later = [this](int a, int b) {
    const int c = order_.compare_stored(readers_[a]->key(), readers_[b]->key());
    return c != 0 ? c > 0 : a > b;
  };
  // The run handed out last is advanced only now, because the key returned last time points into
  // its buffer and a refill would overwrite it.
  if (last_run_ >= 0) {
    bool failed = false;
    if (readers_[last_run_]->advance(failed)) {
      heap_.push_back(last_run_);
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
    last_run_ = -1;
    if (failed) return fail("cannot read the sort file " + temporary_name_, dos_error_code(temporary_->os_error()));
  }
  // The merge ends once every reader is past its run.
  if (heap_.empty()) return false;
  std::pop_heap(heap_.begin(), heap_.end(), later);
  last_run_ = heap_.back();
  heap_.pop_back();
  key = readers_[last_run_]->key();
  recno = readers_[last_run_]->recno();
  return true;
}

}  // namespace intra
