/*
 * Keeps one index file open and serves ordered lookups, walks and updates on it. create and open
 * take the file's share mode; every later operation goes through reading or writing. For a shared
 * index, begin takes the index lock and refreshes the stored state, the work runs on tree_ and
 * store_, and end_read or end_write releases the lock, end_write also writing changed pages and
 * the state. Navigation keeps a path down the tree plus the current key and record number, so a
 * doubtful path can be searched again.
 */
#include "storage/ntx_index.h"

#include <cerrno>
#include <utility>

#include "runtime/ascii_case.h"
#include "storage/ntx_check.h"
#include "storage/share_mode.h"

namespace intra {
namespace {

// Items a walk visits between two trims of the page cache.
constexpr std::uint64_t kStepsBetweenTrims = 256;
// Steps of next() and prev() between two looks at the file size, which
// bounds the items a walk along one path can meet.
constexpr std::uint64_t kStepsBetweenBounds = 4096;

// Example: "24\05\dow1.ntx" gives "dow1"; a name without a dot is taken whole.
std::string base_name_of(std::string_view file_name) {
  const std::size_t slash = file_name.find_last_of("\\/");
  std::string_view base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

// A file the operating system refuses, or another open holds in a
// conflicting share mode, is a sharing conflict for the caller.
TableError open_failure(TableErrorKind kind, const std::string& file, int errno_value) {
  // Other errors keep their number, turned into the DOS code the caller reports.
  if (errno_value == EACCES || errno_value == EPERM)
    return TableError::make(kind, file, "access denied", kSharingViolation);
  return TableError::make(kind, file, {}, dos_error_code(errno_value));
}

// Conflict means another open holds the file; Failed means the share call itself failed and is
// reported with the system error.
bool take_share(File& file, bool exclusive, TableErrorKind kind, const std::string& name, TableError& error) {
  switch (take_share_mode(file, exclusive)) {
    case ShareResult::Granted: return true;
    case ShareResult::Conflict:
      error = TableError::make(kind, name, "in use by another station", kSharingViolation);
      return false;
    case ShareResult::Failed: break;
  }
  error = TableError::make(kind, name, "share mode", dos_error_code(file.os_error()));
  return false;
}

}  // namespace

std::string NtxIndex::index_file_name(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  // The dot is looked for only after the last separator, so "24.x\dow1" becomes "24.x\dow1.ntx"
  // while "dow1.idx" is kept.
  const std::size_t dot = name.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  return dot == std::string_view::npos ? std::string(name) + ".ntx" : std::string(name);
}

NtxIndex::NtxIndex(FileSystem& fs, std::unique_ptr<File> file, std::string file_name, const NtxHeader& header,
                   bool shared, bool read_only)
    : fs_(fs), file_(std::move(file)), file_name_(std::move(file_name)), header_(header),
      definition_(header.definition()), shared_(shared), read_only_(read_only),
      geometry_(NtxGeometry::of(header.key_size, header.max_keys)), order_(header.key_size, header.descending),
      store_(*file_, file_name_, geometry_, error_), tree_(store_, order_, header.unique),
      lock_(*file_, header.extended_locks()) {
  // The state read with the header counts as the last one the store has seen in the file.
  store_.adopt_stored(header.state);
}

NtxIndex::~NtxIndex() { close(); }

std::unique_ptr<NtxIndex> NtxIndex::create(FileSystem& fs, std::string_view name, const NtxDefinition& definition,
                                           const KeySource& source, bool shared, TableError& error,
                                           const NtxBuildOptions& options) {
  const std::string file_name = index_file_name(name);
  const std::string refusal = NtxHeader::refusal(definition);
  if (!refusal.empty()) {
    error = TableError::make(TableErrorKind::IndexCreateError, file_name, refusal);
    return nullptr;
  }
  // An index of the name in use by another open is not replaced.
  if (fs.exists(file_name)) {
    std::unique_ptr<File> old = fs.open(file_name, OpenMode::ReadWrite);
    // The exclusive share on the old file is taken only as a test: a conflict stops the build with
    // a sharing violation.
    if (old && !take_share(*old, true, TableErrorKind::IndexCreateError, file_name, error)) return nullptr;
  }
  // Built beside the old file under the name with its last character
  // replaced by '$' (as.nt$), and put in its place in one step once whole:
  // a build that fails (a full disk, a kill) leaves the old index as it was.
  const std::string building = file_name.substr(0, file_name.size() - 1) + "$";
  std::unique_ptr<File> file = fs.open(building, OpenMode::CreateTruncate);
  if (!file) {
    error = open_failure(TableErrorKind::IndexCreateError, file_name, fs.last_error());
    return nullptr;
  }
  if (!take_share(*file, true, TableErrorKind::IndexCreateError, file_name, error)) return nullptr;

  NtxHeader header = NtxHeader::for_definition(definition);
  // The index is made over the building file but given the final name, so every error it reports
  // names the index the caller asked for.
  std::unique_ptr<NtxIndex> index(new NtxIndex(fs, std::move(file), file_name, header, shared, false));
  // Built with the file held exclusively, so without index locks.
  index->shared_ = false;
  bool built = index->build_tree(source, options);
  index->shared_ = shared;
  if (built && !fs.replace(building, file_name)) {
    index->error_ = open_failure(TableErrorKind::IndexCreateError, file_name, fs.last_error());
    built = false;
  }
  // After an exclusive build, a shared index changes its share mode to shared so that other
  // stations may open it.
  if (built && shared) built = take_share(*index->file_, false, TableErrorKind::IndexCreateError, file_name, index->error_);
  if (!built) {
    // The error is copied out before the index holding it is destroyed, and any building file left
    // behind is removed.
    error = index->error_;
    error.kind = TableErrorKind::IndexCreateError;
    index.reset();
    if (fs.exists(building)) fs.remove(building);
    return nullptr;
  }
  error = TableError();
  return index;
}

std::unique_ptr<NtxIndex> NtxIndex::open(FileSystem& fs, std::string_view name, bool shared, bool read_only,
                                         TableError& error) {
  const std::string file_name = index_file_name(name);
  std::unique_ptr<File> file = fs.open(file_name, read_only ? OpenMode::Read : OpenMode::ReadWrite);
  if (!file) {
    error = open_failure(TableErrorKind::IndexOpenError, file_name, fs.last_error());
    return nullptr;
  }
  // A shared open asks for a shared mode; an unshared open asks for exclusive use.
  if (!take_share(*file, !shared, TableErrorKind::IndexOpenError, file_name, error)) return nullptr;
  NtxHeaderBlock block{};
  const long long got = file->read_at(0, block.data(), block.size());
  if (got != static_cast<long long>(block.size())) {
    error = TableError::make(TableErrorKind::Corruption, file_name, "header cannot be read whole");
    return nullptr;
  }
  std::string problem;
  const std::optional<NtxHeader> header = decode_ntx_header(block, problem);
  if (!header) {
    error = TableError::make(TableErrorKind::Corruption, file_name, problem);
    return nullptr;
  }
  error = TableError();
  return std::unique_ptr<NtxIndex>(new NtxIndex(fs, std::move(file), file_name, *header, shared, read_only));
}

bool NtxIndex::close() {
  if (!open_) return true;
  // A kept read lock is let go first, then unsaved writes are flushed. Closing again does nothing
  // and returns true.
  release_kept();
  const bool synced = sync();
  lose_position();
  open_ = false;
  file_.reset();
  return synced;
}

bool NtxIndex::sync() {
  // The written flag is cleared only after a good flush, so a failed flush is tried again by the
  // next sync or close.
  if (!open_ || !written_since_sync_) return true;
  if (!file_->sync()) {
    error_ = TableError::make(TableErrorKind::WriteError, file_name_, "flush to disk", dos_error_code(file_->os_error()));
    return false;
  }
  written_since_sync_ = false;
  return true;
}

std::string NtxIndex::order_name() const {
  const std::string& stored = header_.stored_order_name;
  // The stored name is used only when its first byte is above 20. Otherwise the file's base name
  // is used, so "24\05\dow1.ntx" orders as "DOW1".
  if (!stored.empty() && static_cast<unsigned char>(stored[0]) > 20) return upper_ascii(stored);
  return upper_ascii(base_name_of(file_name_));
}

// ---------------------------------------------------------------------------
// Operations under the index locks

bool NtxIndex::begin(bool write) {
  error_ = TableError();
  if (!open_) {
    error_ = TableError::make(TableErrorKind::ReadError, file_name_, "index is closed");
    return false;
  }
  // An unshared index takes no lock and refreshes no state.
  if (shared_) {
    // A station never asks for a write lock while it holds a read lock.
    if (write) release_kept_read_locks();
    if (!lock_.acquire(write)) {
      error_ = TableError::make(TableErrorKind::LockFailure, file_name_, write ? "index write lock" : "index read lock",
                                dos_error_code(file_->os_error()));
      return false;
    }
    bool discarded = false;
    // When the refresh dropped cached pages, the saved path may run through old pages, so the next
    // step searches again.
    if (!store_.refresh_state(discarded)) {
      lock_.release();
      return false;
    }
    if (discarded) path_valid_ = false;
    if (write) store_.forget_end_of_file();
    if (!write && read_locks_kept()) lock_taken_at_ = run_clock().elapsed();
  }
  store_.trim();
  return true;
}

bool NtxIndex::release_lock(bool ok) {
  // An unlock failure is reported only when the work succeeded, so an earlier error is not
  // overwritten.
  if (!lock_.release() && ok) {
    error_ = TableError::make(TableErrorKind::LockFailure, file_name_, "index unlock", dos_error_code(file_->os_error()));
    return false;
  }
  return ok;
}

bool NtxIndex::end_read(bool ok) {
  if (!ok) path_valid_ = false;
  return release_lock(ok);
}

bool NtxIndex::end_write(bool ok, const NtxHeaderState& before) {
  bool written = false;
  if (ok) ok = store_.write_changed_pages(written);
  if (!ok) {
    // Nothing of a failed change stays in memory. Pages that did reach the
    // file (a write failing half-way) are announced through the version,
    // so that other stations read them again.
    store_.discard();
    store_.state().root = before.root;
    store_.state().free_page = before.free_page;
  }
  // The state goes to the header when a shared index wrote pages, or when the root or free list
  // moved. The first error stays in error_ even if this write also fails.
  if ((shared_ && written) || store_.root_or_free_list_moved()) {
    const TableError cause = error_;
    if (!store_.write_state() && ok) ok = false;
    if (cause) error_ = cause;
  }
  written_since_sync_ = written_since_sync_ || written;
  // Any write may move items between pages, so the next step searches for the current key again.
  path_valid_ = false;
  return release_lock(ok);
}

// Whether the kept lock may serve one more read; when the hold has reached
// its limit the lock is let go and single reads follow for the pause.
bool NtxIndex::hold_goes_on() {
  const ReadLockKeeping& limits = read_lock_keeping();
  if (read_locks_kept()) {
    const Clock::Duration now = run_clock().elapsed();
    // Example with a limit of 3 reads: keep_after_read counts the first read as 1, and the next
    // two pass because 1 < 3 and 2 < 3. The fourth finds 3 < 3 false, so the lock is released and
    // single reads follow until the pause ends.
    if (kept_reads_ < limits.reads && now - lock_taken_at_ < limits.hold) return true;
    single_reads_until_ = now + limits.pause;
  }
  release_kept();
  return false;
}

// After a read that took the lock: keeps it when a scope asks for it and
// the pause after the last hold is over.
bool NtxIndex::keep_after_read() {
  // A lock is kept only by a shared index that holds its lock, inside a scope that asks for
  // keeping.
  if (!shared_ || !lock_.held() || !read_locks_kept()) return false;
  if (run_clock().elapsed() < single_reads_until_) return false;
  kept_ = true;
  kept_reads_ = 1;
  register_kept_read_lock(this);
  return true;
}

void NtxIndex::release_kept() {
  if (!kept_) return;
  kept_ = false;
  unregister_kept_read_lock(this);
  lock_.release();
}

template <class Body>
bool NtxIndex::reading(Body&& body) {
  // A kept lock serves the read directly, without begin's locking and state refresh; a failure
  // drops the path and the kept lock.
  if (kept_ && hold_goes_on()) {
    error_ = TableError();
    ++kept_reads_;
    store_.trim();
    const bool ok = body();
    if (!ok) {
      path_valid_ = false;
      release_kept();
    }
    return ok;
  }
  if (!begin(false)) return false;
  const bool ok = body();
  // A successful read may keep its lock for the reads after it; otherwise the lock is released
  // here.
  if (ok && keep_after_read()) return true;
  return end_read(ok);
}

template <class Body>
bool NtxIndex::writing(Body&& body) {
  if (!refuse_changes()) return false;
  if (!begin(true)) return false;
  // The state from before the change lets end_write put back the root and free page if the change
  // fails.
  const NtxHeaderState before = store_.state();
  const bool ok = body();
  return end_write(ok, before);
}

bool NtxIndex::refuse_changes() {
  error_ = TableError();
  if (!read_only_) return true;
  error_ = TableError::make(TableErrorKind::WriteNotAllowed, file_name_, "index opened read-only");
  return false;
}

// ---------------------------------------------------------------------------
// Building

bool NtxIndex::write_full_header() {
  header_.state = store_.state();
  // The version moves one past the last stored one, in 16 bits, so 65535 is followed by 0; a new
  // version tells other stations to read pages again.
  header_.state.version = static_cast<std::uint16_t>(store_.stored_state().version + 1);
  const NtxHeaderBlock block = encode_ntx_header(header_);
  if (file_->write_at(0, block.data(), block.size()) != static_cast<long long>(block.size())) {
    error_ = TableError::make(TableErrorKind::WriteError, file_name_, "index header", dos_error_code(file_->os_error()));
    return false;
  }
  written_since_sync_ = true;
  store_.adopt_stored(header_.state);
  return true;
}

bool NtxIndex::build_tree(const KeySource& source, const NtxBuildOptions& options) {
  store_.discard();
  lose_position();
  // Cutting the file to its header drops every old page before the bulk build writes the new tree.
  if (!file_->truncate(kNtxBlockSize)) {
    error_ = TableError::make(TableErrorKind::WriteError, file_name_, "cutting the index to its header",
                              dos_error_code(file_->os_error()));
    return false;
  }
  written_since_sync_ = true;
  NtxBuildResult built;
  if (!ntx_bulk_build(fs_, *file_, file_name_, geometry_, order_, header_.unique, source, options, built, error_))
    return false;
  store_.state().root = built.root;
  store_.state().free_page = 0;
  store_.set_end_of_file(built.end_of_file);
  bool written = false;
  // The right edge is repaired and the pages written before the header, so the header is written
  // only after the pages it points to.
  if (!tree_.repair_right_edge() || !store_.write_changed_pages(written)) {
    store_.discard();
    return false;
  }
  return write_full_header();
}

bool NtxIndex::rebuild(const KeySource& source, const NtxBuildOptions& options) {
  // This runs under the write lock but without end_write, because build_tree writes the full
  // header itself.
  if (!refuse_changes() || !begin(true)) return false;
  const bool ok = build_tree(source, options);
  if (!ok) store_.discard();
  return release_lock(ok);
}

bool NtxIndex::zap() {
  if (!refuse_changes() || !begin(true)) return false;
  store_.discard();
  lose_position();
  bool ok = file_->truncate(kNtxBlockSize);
  if (ok) {
    unsigned char page[kNtxBlockSize];
    NtxPage::format_new(page, geometry_);
    ok = file_->write_at(kNtxBlockSize, page, kNtxBlockSize) == static_cast<long long>(kNtxBlockSize);
  }
  if (!ok) {
    error_ = TableError::make(TableErrorKind::WriteError, file_name_, "emptying the index", dos_error_code(file_->os_error()));
  } else {
    // The emptied index is the header plus one new empty page at 1024, which becomes the root; the
    // file ends at 2048.
    store_.state().root = static_cast<std::uint32_t>(kNtxBlockSize);
    store_.state().free_page = 0;
    store_.set_end_of_file(2 * kNtxBlockSize);
    ok = write_full_header();
  }
  return release_lock(ok);
}

// ---------------------------------------------------------------------------
// Navigation

std::string NtxIndex::normalized(std::string_view key) const {
  // Example with a key size of 8: "AB" becomes "AB" followed by six blanks, and a longer key is
  // cut to 8 bytes.
  std::string out(key.substr(0, static_cast<std::size_t>(geometry_.key_size)));
  out.resize(static_cast<std::size_t>(geometry_.key_size), ' ');
  return out;
}

void NtxIndex::lose_position() {
  path_.clear();
  path_valid_ = false;
  on_key_ = eof_ = bof_ = false;
  current_key_.clear();
  current_recno_ = 0;
}

// Takes the settled path as the current position; an empty path is past
// the end (`past_end`) or before the start.
bool NtxIndex::take_position(bool past_end) {
  // past_end says which end an empty path means: true after a forward move, false after a backward
  // one.
  if (path_.empty()) {
    lose_position();
    (past_end ? eof_ : bof_) = true;
    return true;
  }
  NtxPage page = tree_.current_page(path_);
  if (!page) {
    lose_position();
    return false;
  }
  const int position = path_.back().position;
  current_key_.assign(reinterpret_cast<const char*>(page.key(position)), static_cast<std::size_t>(geometry_.key_size));
  current_recno_ = page.recno(position);
  on_key_ = true;
  eof_ = bof_ = false;
  path_valid_ = true;
  return true;
}

bool NtxIndex::first() {
  const bool ok = reading([&] {
    steps_ = 0;
    if (!tree_.first(path_) || !take_position(true)) return false;
    bof_ = bof_ || eof_;  // an empty index is at both ends
    return true;
  });
  // The result is false both on failure and on an empty index.
  return ok && on_key_;
}

bool NtxIndex::last() {
  const bool ok = reading([&] {
    steps_ = 0;
    if (!tree_.last(path_) || !take_position(false)) return false;
    eof_ = eof_ || bof_;
    return true;
  });
  return ok && on_key_;
}

bool NtxIndex::seek(std::string_view key, bool& found) {
  found = false;
  // The key is cut to the key size but not padded, so a shorter key matches as a prefix: seeking
  // "AB" lands on "ABC..." and sets found.
  const std::string_view search = key.substr(0, static_cast<std::size_t>(geometry_.key_size));
  const bool ok = reading([&] {
    steps_ = 0;
    if (!tree_.descend(search, NtxTree::Bound::FirstNotLess, path_) || !tree_.settle_forward(path_) ||
        !take_position(true))
      return false;
    found = on_key_ && order_.compare_prefix(reinterpret_cast<const unsigned char*>(current_key_.data()), search) == 0;
    return true;
  });
  return ok && on_key_;
}

bool NtxIndex::find(std::string_view key, std::uint32_t recno) {
  // find needs one exact item, so the key is padded to full size and the record number decides
  // among equal keys.
  const std::string full = normalized(key);
  const bool ok = reading([&] {
    steps_ = 0;
    bool found = false;
    if (!tree_.find(full, recno, path_, found)) return false;
    return take_position(true);
  });
  return ok && on_key_;
}

// Makes the path lead to the saved key again when the version protocol
// or an update made it doubtful; `found` false when the item is gone.
bool NtxIndex::ensure_path(bool& found) {
  found = true;
  if (path_valid_) return true;
  steps_ = 0;
  const std::string key = current_key_;
  const std::uint32_t recno = current_recno_;
  return tree_.find(key, recno, path_, found) && take_position(true);
}

bool NtxIndex::next() {
  const bool ok = reading([&] {
    if (eof_) return true;
    if (!on_key_) {
      steps_ = 0;
      return tree_.first(path_) && take_position(true);
    }
    bool found = false;
    if (!ensure_path(found)) return false;
    if (!found) return true;
    // When the saved item is gone, the position the search settled on is taken as the step.
    // Otherwise the walk moves one item forward, and the step is counted against the file's bound.
    return tree_.next(path_) && count_step() && take_position(true);
  });
  return ok && on_key_;
}

bool NtxIndex::prev() {
  const bool ok = reading([&] {
    if (bof_) return true;
    if (!on_key_) {
      steps_ = 0;
      return tree_.last(path_) && take_position(false);
    }
    bool found = false;
    if (!ensure_path(found)) return false;
    if (!found) return true;
    return tree_.prev(path_) && count_step() && take_position(false);
  });
  return ok && on_key_;
}

// In a whole tree a walk along one path meets every item at most once, so
// it ends before it has taken as many steps as the file has item slots. A
// search renews the path (and the count): after another station's change
// or this station's own update the next step searches again.
bool NtxIndex::count_step() {
  // The file's item bound is fetched only at steps 4096, 8192 and so on. Example: a bound of 3000
  // found at step 4096 reports the tree as corrupt.
  if (++steps_ % kStepsBetweenBounds != 0) return true;
  std::uint64_t bound = 0;
  if (!store_.item_bound(bound)) return false;
  return steps_ <= bound || store_.corrupt("walk through the tree does not end");
}

// ---------------------------------------------------------------------------
// Updates, walks, checks

bool NtxIndex::update(const std::optional<std::string>& old_key, const std::optional<std::string>& new_key,
                      std::uint32_t recno, bool& old_missing) {
  old_missing = false;
  // Removal comes before insertion within one write lock, so a changed key moves the item in one
  // update. An old key that is not found is reported through old_missing.
  return writing([&] {
    if (old_key) {
      bool found = false;
      if (!tree_.remove(normalized(*old_key), recno, found)) return false;
      old_missing = !found;
    }
    if (new_key) {
      bool added = false;
      if (!tree_.insert(normalized(*new_key), recno, added)) return false;
    }
    return true;
  });
}

bool NtxIndex::for_each(const std::function<bool(const KeyEntry&)>& visit) {
  return reading([&] {
    std::uint64_t bound = 0;
    if (!store_.item_bound(bound)) return false;
    // The walk uses a local path, so the index's own position stays as it was; the walk is bounded
    // by the file's item slots.
    NtxPath path;
    if (!tree_.first(path)) return false;
    KeyEntry entry;
    for (std::uint64_t steps = 1; !path.empty(); ++steps) {
      if (steps > bound) return store_.corrupt("walk through the tree does not end");
      NtxPage page = tree_.current_page(path);
      if (!page) return false;
      entry.key.assign(reinterpret_cast<const char*>(page.key(path.back().position)),
                       static_cast<std::size_t>(geometry_.key_size));
      entry.recno = page.recno(path.back().position);
      // A visitor returning false ends the walk as a success.
      if (!visit(entry)) return true;
      if (steps % kStepsBetweenTrims == 0) store_.trim();
      if (!tree_.next(path)) return false;
    }
    return true;
  });
}

std::vector<std::string> NtxIndex::check() {
  std::vector<std::string> problems;
  const bool ok = reading([&] {
    std::uint64_t size = 0;
    if (!store_.file_size(size)) return false;
    problems = ntx_check(store_, header_, order_, size);
    // The problems found are results rather than an error; only a failed read adds error_'s
    // message.
    error_ = TableError();
    return true;
  });
  if (!ok) problems.push_back(error_.message());
  return problems;
}

}  // namespace intra
