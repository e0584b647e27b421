/*
 * Implements Table, a dBASE-style .dbf file with an optional .dbt memo file: opening and checking
 * the header and field descriptors, creating tables, and reading and writing one record at a time
 * through a record buffer. The buffer holds record recno_; ensure_buffer reads it on demand (from
 * a read-ahead block during exclusive walks), put, put_record, delete_record and recall change it,
 * and flush_record writes it back when the table moves, locks change, commits or closes. Shared
 * opens take the record count from the file size whenever it matters and lock the header, record
 * and file ranges of layout_; exclusive opens keep count_ in memory and write the header later
 * (header_pending_). An observer, when set, hears before the first change of a record and after
 * each written record; its failure becomes the table's error. Most methods clear error_ first and
 * return false with error_ set.
 */
#include "storage/table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>

#include "runtime/ascii_case.h"
#include "runtime/clock.h"
#include "storage/field_codec.h"
#include "storage/memo_file.h"
#include "storage/foreign_opens.h"
#include "storage/share_mode.h"

namespace intra {

// Only '*' and 'D' mean deleted; 'E', which recall writes over a 'D' record, reads as not deleted.
bool is_deleted_flag(char flag) { return flag == '*' || flag == 'D'; }

namespace {

// Whether a value has the type a field takes, checked before anything of
// the record changes.
bool value_fits_type(const FieldDescriptor& f, const Value& v) {
  // N, F and any other type take a number.
  switch (f.type) {
    case 'C':
    case 'M': return v.is_text();
    case 'D': return v.is_date();
    case 'L': return v.is_logical();
    default: return v.is_number();
  }
}

// The memo block a field holds; a damaged number (negative, fractional,
// beyond 32 bits) counts as no memo rather than wrapping to another block.
std::uint32_t memo_block_of(const Value& number) {
  // NaN fails the first test and counts as 0; 12.0 gives block 12, while -1, 3.5 and 5e9 give 0.
  const double n = number.number();
  if (!(n >= 0) || n > 4294967295.0 || n != static_cast<double>(static_cast<std::uint64_t>(n))) return 0;
  return static_cast<std::uint32_t>(n);
}

// Only spaces are trimmed, not tabs.
std::string trim_blanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Called on names already upper-cased, so lower-case letters in a spec are accepted. An empty name
// passes here; create refuses it earlier.
bool valid_field_name(std::string_view name) {
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Opening a file that another open holds in a conflicting share mode, or
// that the operating system refuses, is a sharing conflict for the caller.
TableError open_failure(TableErrorKind kind, const std::string& file, int errno_value) {
  // EACCES and EPERM become a sharing violation reading "access denied"; other codes go through
  // dos_error_code.
  if (errno_value == EACCES || errno_value == EPERM)
    return TableError::make(kind, file, "access denied", kSharingViolation);
  return TableError::make(kind, file, {}, dos_error_code(errno_value));
}

}  // namespace

// The dot is looked for only in the last path component: "items" and "data.d\\items" get ".dbf",
// while "items.txt" is kept as it is.
std::string Table::table_file_name(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  const std::size_t dot = name.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  return dot == std::string_view::npos ? std::string(name) + ".dbf" : std::string(name);
}

// "ITEMS.DBF" gives "ITEMS.DBT", "items.dbf" gives "items.dbt", and "a.b/items" gives
// "a.b/items.dbt", because a dot before the last separator is no extension. Only the first letter
// of the extension decides the case.
std::string Table::memo_file_name(std::string_view table_file) {
  const std::size_t slash = table_file.find_last_of("\\/");
  const std::size_t dot = table_file.rfind('.');
  const bool has_extension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  // Keep the letter case of the table's extension for the memo's.
  const bool upper = has_extension && dot + 1 < table_file.size() && table_file[dot + 1] >= 'A' &&
                     table_file[dot + 1] <= 'Z';
  return std::string(table_file.substr(0, has_extension ? dot : table_file.size())) + (upper ? ".DBT" : ".dbt");
}

Table::Table(FileSystem& fs, std::string file_name) : fs_(fs), file_name_(std::move(file_name)) {}

Table::~Table() { close(); }

// Always returns false, so a caller can write `return fail(...)`.
bool Table::fail(TableErrorKind kind, std::string detail, int os_code) {
  error_ = TableError::make(kind, file_name_, std::move(detail), os_code);
  return false;
}

// The record or the table was written, but its indexes could not follow:
// the caller hears why, as it would from the table itself.
bool Table::observer_failed() {
  // The observer's own failure when it has one, else a generic WriteError naming the table file.
  error_ = observer_->failure();
  if (!error_) error_ = TableError::make(TableErrorKind::WriteError, file_name_, "index update");
  return false;
}

// The code comes from the table file's last error only, not from the memo file's.
bool Table::io_fail(TableErrorKind kind, std::string detail) {
  return fail(kind, std::move(detail), dos_error_code(file_->os_error()));
}

// Steps in order: open the file, take the share mode, ask about foreign opens (exclusive only),
// read and check the header and descriptors, open the memo file, count records, move to record 1.
// Any failure returns null with `error` set; the half-built table is destroyed while open_ is
// still false, so its close writes nothing.
std::unique_ptr<Table> Table::open(FileSystem& fs, std::string_view name, OpenOptions options, TableError& error) {
  std::unique_ptr<Table> t(new Table(fs, table_file_name(name)));
  t->shared_ = options.shared;
  t->read_only_ = options.read_only;
  const OpenMode mode = options.read_only ? OpenMode::Read : OpenMode::ReadWrite;

  t->file_ = fs.open(t->file_name_, mode);
  if (!t->file_) {
    error = open_failure(TableErrorKind::OpenError, t->file_name_, fs.last_error());
    return nullptr;
  }
  // An exclusive open asks for the file alone; a shared open asks only to share it.
  switch (take_share_mode(*t->file_, !options.shared)) {
    case ShareResult::Granted: break;
    case ShareResult::Conflict:
      error = TableError::make(TableErrorKind::OpenError, t->file_name_, "in use by another station", kSharingViolation);
      return nullptr;
    case ShareResult::Failed:
      error = TableError::make(TableErrorKind::OpenError, t->file_name_, "share mode", dos_error_code(t->file_->os_error()));
      return nullptr;
  }
  // An exclusive open must also be the only open that a file server of
  // this machine knows of (foreign_opens.h).
  if (!options.shared && foreign_opens()) {
    // The check is made on the host path, the form the file server knows.
    switch (foreign_opens()->use_of(fs.resolve(t->file_name_))) {
      case ForeignUse::None: break;
      case ForeignUse::Open:
        error = TableError::make(TableErrorKind::OpenError, t->file_name_, "open by a client of the file server",
                                 kSharingViolation);
        return nullptr;
      case ForeignUse::Unknown:
        error = TableError::make(TableErrorKind::OpenError, t->file_name_, "the file server cannot be asked",
                                 kSharingViolation);
        return nullptr;
    }
  }

  auto corrupt = [&](const std::string& detail) {
    error = TableError::make(TableErrorKind::Corruption, t->file_name_, detail);
    return nullptr;
  };
  char head[kHeaderSize];
  // A short read of a file known to be smaller than the header is damage; anything else, including
  // a size that cannot be read, is a read error.
  if (t->file_->read_at(0, head, kHeaderSize) != static_cast<long long>(kHeaderSize)) {
    const auto size = t->file_->size();
    if (size && *size < kHeaderSize) return corrupt("file shorter than its header");
    error = TableError::make(TableErrorKind::ReadError, t->file_name_, "header", dos_error_code(t->file_->os_error()));
    return nullptr;
  }
  t->header_ = decode_header(std::string_view(head, kHeaderSize));
  if (!version_accepted(t->header_.version)) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "bad version byte 0x%02X", t->header_.version);
    return corrupt(buf);
  }
  t->header_length_ = t->header_.header_length;
  // The header length must leave room for at least one field descriptor.
  if (t->header_length_ < static_cast<int>(kHeaderSize + kDescriptorSize))
    return corrupt("header length " + std::to_string(t->header_length_) + " leaves no room for a field");
  // The descriptors are read up to their terminator, wherever it lies: a
  // header-length word that does not fit them is damage, not a shorter or
  // longer field list.
  std::string area;
  std::string problem;
  const auto terminator = t->read_descriptor_area(area, problem);
  // With no terminator, error_ set means a read failed; otherwise `problem` describes damage.
  if (!terminator) {
    if (t->error_) {
      error = t->error_;
      return nullptr;
    }
    return corrupt(problem);
  }
  auto fields = decode_descriptors(std::string_view(area).substr(0, *terminator), problem);
  if (!fields) return corrupt(problem);
  if (!header_fits_descriptors(t->header_, *fields, problem)) return corrupt(problem);
  t->fields_ = std::move(*fields);
  t->record_length_ = record_length_of(t->fields_);

  // The memo file is opened in the same mode as the table and must get the same share mode; any
  // other share result, failure included, is reported as in use.
  if (intra::has_memo(t->header_, t->fields_)) {
    const std::string memo_name = memo_file_name(t->file_name_);
    auto memo = fs.open(memo_name, mode);
    if (!memo) {
      error = open_failure(TableErrorKind::OpenError, memo_name, fs.last_error());
      return nullptr;
    }
    if (take_share_mode(*memo, !options.shared) != ShareResult::Granted) {
      error = TableError::make(TableErrorKind::OpenError, memo_name, "in use by another station", kSharingViolation);
      return nullptr;
    }
    t->memo_ = std::make_unique<MemoFile>(std::move(memo), memo_name, options.shared, options.read_only);
  }

  // go_to needs open_ true. It is set back to false when the count fails so that the destructor's
  // close finds nothing to flush or write.
  t->open_ = true;
  if (!t->recount()) {
    error = t->error_;
    t->open_ = false;
    return nullptr;
  }
  // On an empty table this leaves the phantom record 1, blank.
  t->go_to(1);
  error = TableError();
  return t;
}

// Reads the bytes after the 32-byte header far enough to hold the header
// terminator: first as far as the header length and one slot beyond (where
// a sound table has it), then, when it is not there, as far as the largest
// header can reach. A read that fails is a read error (error_); bytes that
// end before the terminator are damage (`problem`).
std::optional<std::size_t> Table::read_descriptor_area(std::string& area, std::string& problem) {
  // For header length H the first attempt reads H − kHeaderSize + kDescriptorSize bytes after the
  // header, capped by what the file holds; the second reads up to the largest header. Each is one
  // read from the same offset, replacing the earlier bytes.
  const auto size = file_->size();
  if (!size) {
    io_fail(TableErrorKind::ReadError, "file size");
    return std::nullopt;
  }
  // A file no longer than the header has no descriptor area at all.
  if (*size <= kHeaderSize) {
    problem = "descriptor area cannot be read";
    return std::nullopt;
  }
  const std::uint64_t available = *size - kHeaderSize;
  const std::uint64_t reaches[] = {static_cast<std::uint64_t>(header_length_) - kHeaderSize + kDescriptorSize,
                                   kLargestHeader - kHeaderSize + 1};
  for (const std::uint64_t reach : reaches) {
    const std::size_t want = static_cast<std::size_t>(std::min(available, reach));
    // When the file is too short for the second reach to add bytes, the same read is not repeated.
    if (want <= area.size()) continue;
    area.resize(want);
    // The bytes are there by the file's size: a read that does not bring
    // them is the disk's or the network's failure, not damage.
    if (file_->read_at(kHeaderSize, area.data(), want) != static_cast<long long>(want)) {
      io_fail(TableErrorKind::ReadError, "header");
      return std::nullopt;
    }
    if (const auto at = find_header_terminator(area)) return at;
  }
  // Ending before the largest header could reach means the file ran out; reading that whole reach
  // without a terminator means it is missing.
  problem = area.size() < kLargestHeader - kHeaderSize + 1 ? "descriptor area cannot be read"
                                                           : "no header terminator 0x0D after the field descriptors";
  return std::nullopt;
}

// Every spec is checked before any file is touched: names trimmed, upper-cased, at most 10
// characters of letters, digits and _, unique; types upper-cased. D, L and M get fixed widths; C
// takes widths 1 to 65535; N and F take widths 1 to 255 with decimals at most width − 2 when there
// are any, so width 5 allows 3 decimals and refuses 4.
bool Table::create(FileSystem& fs, std::string_view name, const std::vector<FieldSpec>& specs, TableError& error) {
  const std::string file_name = table_file_name(name);
  auto refuse = [&](const std::string& detail) {
    error = TableError::make(TableErrorKind::CreateError, file_name, detail);
    return false;
  };
  if (specs.empty()) return refuse("no field");
  std::vector<FieldDescriptor> fields;
  bool memo = false;
  for (const FieldSpec& s : specs) {
    FieldDescriptor f;
    f.name = upper_ascii(trim_blanks(s.name));
    if (f.name.empty()) return refuse("a field without a name");
    if (f.name.size() > 10) return refuse("field name " + f.name + " is longer than 10 characters");
    if (!valid_field_name(f.name)) return refuse("field name " + f.name + " has characters other than letters, digits and _");
    for (const FieldDescriptor& earlier : fields)
      if (earlier.name == f.name) return refuse("field " + f.name + " appears twice");
    f.type = static_cast<char>(upper_ascii(std::string(1, s.type))[0]);
    f.width = s.width;
    f.decimals = s.decimals;
    switch (f.type) {
      case 'D': f.width = 8; f.decimals = 0; break;
      case 'L': f.width = 1; f.decimals = 0; break;
      case 'M': f.width = 10; f.decimals = 0; memo = true; break;
      case 'C':
        if (f.width < 1 || f.width > 65535) return refuse("field " + f.name + " width " + std::to_string(f.width));
        f.decimals = 0;
        break;
      case 'N':
      case 'F':
        if (f.width < 1 || f.width > 255 || f.decimals < 0 || f.decimals > 255 ||
            (f.decimals > 0 && f.decimals > f.width - 2))
          return refuse("field " + f.name + " width " + std::to_string(f.width) + "," + std::to_string(f.decimals));
        break;
      default: return refuse(std::string("field ") + f.name + " has unknown type " + f.type);
    }
    fields.push_back(f);
  }
  if (record_length_of(fields) > 0xFFFF) return refuse("record longer than 65535 bytes");

  // Create does not empty an existing file; it is truncated below only after the exclusive share
  // mode is granted, so a table another station holds is not emptied.
  auto file = fs.open(file_name, OpenMode::Create);
  if (!file) {
    error = open_failure(TableErrorKind::CreateError, file_name, fs.last_error());
    return false;
  }
  if (take_share_mode(*file, true) != ShareResult::Granted) {
    error = TableError::make(TableErrorKind::CreateError, file_name, "in use by another station", kSharingViolation);
    return false;
  }
  TableHeader h;
  h.version = memo ? 0x83 : 0x03;
  h.last_update = run_clock().local_time().date;
  h.header_length = static_cast<std::uint16_t>(header_length_of(fields));
  h.record_length = static_cast<std::uint16_t>(record_length_of(fields));
  std::string bytes = encode_header(h);
  for (const FieldDescriptor& f : fields) bytes += encode_descriptor(f);
  // The header ends with the descriptors and the 0x0D terminator; the end-of-file marker follows,
  // with no records between.
  bytes += '\x0D';
  bytes += '\0';
  bytes += static_cast<char>(kEndOfFile);
  if (!file->truncate(0) || file->write_at(0, bytes.data(), bytes.size()) != static_cast<long long>(bytes.size()) ||
      !file->sync()) {
    error = TableError::make(TableErrorKind::CreateError, file_name, "writing the header", dos_error_code(file->os_error()));
    // Emptied already and held alone: a table without its header (a full
    // disk leaves 0 bytes) is never left for a later open to find.
    file.reset();
    // The file is closed before removal so the name can go.
    fs.remove(file_name);
    return false;
  }
  file.reset();
  // A table whose memo file could not be made is removed, so no table is left expecting a memo.
  if (memo && !MemoFile::create(fs, memo_file_name(file_name), error)) {
    fs.remove(file_name);
    return false;
  }
  error = TableError();
  return true;
}

// Each step runs even when an earlier one failed: the step is evaluated before `&& ok`. error_
// holds the reason of the last failing step. A table that is not open closes with true.
bool Table::close() {
  error_ = TableError();
  if (!open_) return true;
  bool ok = flush_record();
  ok = release_record_locks() && ok;
  if (file_locked_) {
    // The file lock is released before the header is written, so with a shared open write_header
    // takes the header lock itself.
    file_->unlock(layout_.file_lock_offset(), layout_.file_lock_length);
    file_locked_ = false;
  }
  if (header_pending_) ok = write_header() && ok;
  ok = sync_files() && ok;
  open_ = false;
  memo_.reset();
  file_.reset();
  return ok;
}

// Matching ignores letter case; -1 when no field has the name.
int Table::field_index(std::string_view name) const {
  const std::string wanted = upper_ascii(name);
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == wanted) return static_cast<int>(i);
  return -1;
}

// Whole records past the header: header 97, record length 50 and size 1098 give 1001 / 50 = 20,
// the remaining byte (such as an end marker) not counted. Sizes up to the header give 0, and the
// count is capped at 0xFFFFFFFF.
bool Table::recount() {
  const auto size = file_->size();
  if (!size) return io_fail(TableErrorKind::ReadError, "file size");
  const std::uint64_t data = *size > static_cast<std::uint64_t>(header_length_) ? *size - header_length_ : 0;
  count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(data / static_cast<std::uint64_t>(record_length_), 0xFFFFFFFFu));
  return true;
}

// A shared open recounts on each call to see records other stations appended; when the size cannot
// be read the last count stands.
std::uint32_t Table::record_count() {
  if (open_ && shared_) recount();
  return count_;
}

// The flag byte stays a space, so the blank record reads as not deleted.
void Table::blank_buffer() {
  buffer_.assign(static_cast<std::size_t>(record_length_), ' ');
  for (const FieldDescriptor& f : fields_) blank_field(f, buffer_.data() + f.offset);
}

// Pending changes are written first. A number outside 1..count, e.g. 0 or 11 with 10 records,
// leaves the blank phantom record count + 1. A shared open recounts before deciding so another
// station's new records can be reached. Otherwise the buffer is marked unread and loaded on first
// use. The result is the flush's; the position changes even when it failed.
bool Table::go_to(std::uint32_t n) {
  error_ = TableError();
  if (!open_) return fail(TableErrorKind::ReadError, "table is closed");
  const bool written = flush_record();
  if (n >= 1 && n > count_ && shared_) recount();
  if (n < 1 || n > count_) {
    recno_ = count_ + 1;
    phantom_ = true;
    blank_buffer();
    flag_read_ = ' ';
    buffer_valid_ = true;
  } else {
    recno_ = n;
    phantom_ = false;
    buffer_valid_ = false;
  }
  return written;
}

// Exclusive use: the current record from the block read ahead; the block
// is read anew when a walk in record order (a few records one after
// another) leaves it. With block reads (a shared pass that only reads)
// every record outside the block starts a new one. False when the record
// is to be read by itself.
bool Table::read_ahead() {
  constexpr std::uint32_t kWalkAfter = 3;          // records in a row that make a walk
  constexpr std::size_t kBlockBytes = 64 * 1024;   // whole records up to this size
  const std::size_t length = static_cast<std::size_t>(record_length_);
  // Reading 5, 6, 7 makes three in a row: record 7 starts a block.
  in_a_row_ = recno_ == last_read_ + 1 ? in_a_row_ + 1 : 1;
  last_read_ = recno_;
  if (recno_ < ahead_first_ || recno_ >= ahead_first_ + ahead_count_) {
    if (in_a_row_ < kWalkAfter && !block_reads_) return false;
    // A record length of 100 gives 65536 / 100 = 655 records a block; a record longer than the
    // block size still gives 1, which the test below turns away.
    const std::uint32_t fit = static_cast<std::uint32_t>(std::max<std::size_t>(kBlockBytes / length, 1));
    // Capped by the records left from recno_ on: at 99 of 100, 2.
    const std::uint32_t wanted = std::min(fit, count_ - recno_ + 1);
    if (wanted < 2) return false;
    ahead_.resize(static_cast<std::size_t>(wanted) * length);
    const long long got = file_->read_at(record_offset(recno_), ahead_.data(), ahead_.size());
    ahead_first_ = recno_;
    // Only whole records count: a short read cuts the block to what arrived.
    ahead_count_ = got > 0 ? static_cast<std::uint32_t>(static_cast<std::size_t>(got) / length) : 0;
    if (ahead_count_ == 0) return false;  // the single read reports what is wrong
  }
  // The copy replaces the buffer without a read of its own.
  std::memcpy(buffer_.data(), ahead_.data() + static_cast<std::size_t>(recno_ - ahead_first_) * length, length);
  return true;
}

bool Table::ensure_buffer() {
  if (buffer_valid_) return true;
  buffer_.resize(static_cast<std::size_t>(record_length_));
  // Only exclusive opens and block reads use the read-ahead block; other shared reads load each
  // record from the file, so they see other stations' changes.
  if ((!shared_ || block_reads_) && read_ahead()) {
    flag_read_ = buffer_[0];
    buffer_valid_ = true;
    return true;
  }
  const long long got = file_->read_at(record_offset(recno_), buffer_.data(), buffer_.size());
  if (got != static_cast<long long>(buffer_.size())) {
    // The buffer shows a blank record, but stays unread: every later look
    // at this record reads it again and meets the failure again, rather
    // than taking the blank for the record's contents.
    blank_buffer();
    flag_read_ = ' ';
    buffer_valid_ = false;
    return got < 0 ? io_fail(TableErrorKind::ReadError, "record " + std::to_string(recno_))
                   : fail(TableErrorKind::ReadError, "record " + std::to_string(recno_) + " is cut short");
  }
  flag_read_ = buffer_[0];
  buffer_valid_ = true;
  return true;
}

// Also false when the record cannot be read; error_ then tells the two apart.
bool Table::deleted() {
  error_ = TableError();
  if (!ensure_buffer()) return false;
  return is_deleted_flag(buffer_[0]);
}

// `out` is set even when the read failed, then showing the blank buffer.
bool Table::raw(int field, std::string_view& out) {
  error_ = TableError();
  if (field < 0 || field >= field_count()) return fail(TableErrorKind::DataType, "no field " + std::to_string(field + 1));
  const bool ok = ensure_buffer();
  const FieldDescriptor& f = fields_[static_cast<std::size_t>(field)];
  out = std::string_view(buffer_).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
  return ok;
}

bool Table::record_bytes(std::string_view& out) {
  error_ = TableError();
  const bool ok = ensure_buffer();
  out = buffer_;
  return ok;
}

// The count is clipped to the records that exist: with 100 records, first 95 and count 10 read 6.
// A first outside 1..count reads nothing and returns true with `out` empty. Only whole records are
// kept.
bool Table::read_records(std::uint32_t first, std::uint32_t count, std::string& out) {
  error_ = TableError();
  // Never more than the file can hold: a count from a damaged header must
  // not size the buffer.
  const std::uint32_t known = shared_ ? (recount(), count_) : count_;
  count = first >= 1 && first <= known ? std::min(count, known - first + 1) : 0;
  out.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(record_length_));
  const long long got = file_->read_at(record_offset(first), out.data(), out.size());
  if (got < 0) {
    out.clear();
    return io_fail(TableErrorKind::ReadError, "records from " + std::to_string(first));
  }
  out.resize(static_cast<std::size_t>(got) / static_cast<std::size_t>(record_length_) *
             static_cast<std::size_t>(record_length_));
  return true;
}

// Reads without checking `count` against the table, straight from the file and past the buffer and
// read-ahead block. The byte count returned is rounded down to whole records; -1 on a read error.
long long Table::read_raw(std::uint32_t first, std::uint32_t count, char* out) const {
  if (first < 1 || count == 0) return 0;
  const std::size_t length = static_cast<std::size_t>(record_length_);
  const long long got = file_->read_at(record_offset(first), out, static_cast<std::size_t>(count) * length);
  if (got < 0) return -1;
  return static_cast<long long>(static_cast<std::size_t>(got) / length * length);
}

bool Table::get(int field, Value& out) {
  std::string_view bytes;
  const bool ok = raw(field, bytes);
  // A field out of range gives an empty Value and false even though raw already set the error.
  if (field < 0 || field >= field_count()) {
    out = Value();
    return false;
  }
  const FieldDescriptor& f = fields_[static_cast<std::size_t>(field)];
  out = decode_field(f, bytes);
  // The field holds a block number; the memo text replaces it. A table without a memo file gives
  // an empty text.
  if (f.type == 'M') {
    std::string text;
    const std::uint32_t block = memo_block_of(out);
    if (!memo_) {
      out = Value(std::string());
      return ok;
    }
    if (!memo_->read(block, text, error_)) {
      out = Value(std::string());
      return false;
    }
    out = Value(std::move(text));
  }
  return ok;
}

// The status is dropped here; error_ keeps the reason of a failed read.
Value Table::get(int field) {
  Value v;
  get(field, v);
  return v;
}

bool Table::writable_check() {
  if (read_only_) return fail(TableErrorKind::WriteNotAllowed);
  // A shared open may write only under a lock on the record or the whole file.
  if (shared_ && !file_locked_ && !record_locked(recno_))
    return fail(TableErrorKind::LockRequired, "record " + std::to_string(recno_));
  // The record is loaded first so that a change edits its bytes, not a blank.
  return ensure_buffer();
}

void Table::mark_changed() {
  // The observer hears once per record, before the first change and while the buffer still holds
  // the bytes as read; an appended record is skipped.
  if (!buffer_changed_ && !appended_ && observer_) observer_->before_first_change(*this);
  buffer_changed_ = true;
}

bool Table::put(int field, const Value& value) {
  error_ = TableError();
  if (field < 0 || field >= field_count()) return fail(TableErrorKind::DataType, "no field " + std::to_string(field + 1));
  // Values put into the phantom record are dropped with success.
  if (phantom_) return true;  // the phantom record takes no values
  if (!writable_check()) return false;
  const FieldDescriptor& f = fields_[static_cast<std::size_t>(field)];
  if (!value_fits_type(f, value)) return fail(TableErrorKind::DataType, "field " + f.name);
  mark_changed();
  char* target = buffer_.data() + f.offset;
  EncodeResult result;
  if (f.type == 'M') {
    if (!memo_) return fail(TableErrorKind::WriteError, "no memo file");
    const std::uint32_t current =
        memo_block_of(decode_field(f, std::string_view(target, static_cast<std::size_t>(f.width))));
    std::uint32_t block = 0;
    // The memo file gets the field's current block and answers with the block now holding the
    // text, which the field then stores.
    if (!memo_->write(current, value.text(), block, error_)) return false;
    result = encode_field(f, Value(static_cast<double>(block)), target);
  } else {
    result = encode_field(f, value, target);
  }
  if (result == EncodeResult::DataType) return fail(TableErrorKind::DataType, "field " + f.name);
  // Assigning a field rewrites a 'D'/'E' flag in the classic form.
  buffer_[0] = is_deleted_flag(buffer_[0]) ? '*' : ' ';
  if (result == EncodeResult::DataWidth) return fail(TableErrorKind::DataWidth, "field " + f.name);
  return true;
}

// The record's memo fields keep the block numbers already in the buffer; the bytes given for those
// positions are dropped. Memo fields at offsets 11 and 41, width 10, save 20 bytes into `kept` and
// put them back in field order.
bool Table::put_record(std::string_view bytes) {
  error_ = TableError();
  if (bytes.size() != static_cast<std::size_t>(record_length_))
    return fail(TableErrorKind::DataWidth, "record of " + std::to_string(bytes.size()) + " bytes");
  if (phantom_) return true;
  if (!writable_check()) return false;
  mark_changed();
  std::string kept;
  for (const FieldDescriptor& f : fields_)
    if (f.type == 'M') kept.append(buffer_, static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
  buffer_.assign(bytes);
  buffer_[0] = is_deleted_flag(bytes[0]) ? '*' : ' ';
  std::size_t from = 0;
  for (const FieldDescriptor& f : fields_)
    if (f.type == 'M') {
      buffer_.replace(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width), kept, from,
                      static_cast<std::size_t>(f.width));
      from += static_cast<std::size_t>(f.width);
    }
  return true;
}

bool Table::delete_record() {
  error_ = TableError();
  if (phantom_) return true;
  if (!writable_check()) return false;
  mark_changed();
  // The deleted form follows the flag as read: a record read as 'D' or 'E' gets 'D', every other
  // record '*'.
  buffer_[0] = flag_read_ == 'D' || flag_read_ == 'E' ? 'D' : '*';
  return true;
}

bool Table::recall() {
  error_ = TableError();
  if (phantom_) return true;
  if (!writable_check()) return false;
  mark_changed();
  // A record read as 'D' or 'E' is recalled as 'E', every other record as a space.
  buffer_[0] = flag_read_ == 'D' || flag_read_ == 'E' ? 'E' : ' ';
  return true;
}

bool Table::flush_record() {
  if (!buffer_changed_ || !open_) return true;
  // Cleared before the write, so a failed write is not attempted again by the next flush.
  buffer_changed_ = false;
  if (file_->write_at(record_offset(recno_), buffer_.data(), buffer_.size()) != static_cast<long long>(buffer_.size())) {
    forget_read_ahead();
    return io_fail(TableErrorKind::WriteError, "record " + std::to_string(recno_));
  }
  // The read-ahead copy is updated too, so later reads from the block see the new bytes.
  if (recno_ >= ahead_first_ && recno_ < ahead_first_ + ahead_count_)
    std::memcpy(ahead_.data() + static_cast<std::size_t>(recno_ - ahead_first_) * buffer_.size(), buffer_.data(),
                buffer_.size());
  table_written_ = true;
  flag_read_ = buffer_[0];
  const bool appended = appended_;
  appended_ = false;
  // The observer is told whether this write completes an append; appended_ is cleared first so the
  // next write of the record is an ordinary change.
  if (observer_ && !observer_->record_written(*this, recno_, appended)) return observer_failed();
  return true;
}

// A shared open holds the header lock while writing, taking it here only when the caller does not
// already hold it, and takes the count from the file so other stations' appends are kept. An
// exclusive open writes the end-of-file marker after the last record and cuts the file there: with
// 10 records the file ends at record_offset(11) + 1, which also drops trailing bytes.
bool Table::write_header() {
  TableHeader h = header_;
  h.last_update = run_clock().local_time().date;
  bool took_lock = false;
  if (shared_) {
    if (!header_locked_) {
      if (!file_->lock_wait(layout_.header(), 1, true)) return io_fail(TableErrorKind::LockFailure, "header lock");
      header_locked_ = took_lock = true;
    }
    if (!recount()) {
      if (took_lock) file_->unlock(layout_.header(), 1);
      // The flag is cleared only when this call took the lock; a caller's lock stays marked as
      // held.
      header_locked_ = header_locked_ && !took_lock;
      return false;
    }
  } else {
    const std::uint64_t end = record_offset(count_ + 1);
    const char marker = static_cast<char>(kEndOfFile);
    if (file_->write_at(end, &marker, 1) != 1 || !file_->truncate(end + 1))
      return io_fail(TableErrorKind::WriteError, "end of file marker");
  }
  h.record_count = count_;
  h.header_length = static_cast<std::uint16_t>(header_length_);
  h.record_length = static_cast<std::uint16_t>(record_length_);
  const std::string bytes = encode_header(h);
  const bool written = file_->write_at(0, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
  if (took_lock) {
    file_->unlock(layout_.header(), 1);
    header_locked_ = false;
  }
  if (!written) return io_fail(TableErrorKind::WriteError, "header");
  header_pending_ = false;
  table_written_ = true;
  return true;
}

// An exclusive open only grows the count in memory and leaves the header for later; the blank
// record reaches the file when the buffer is flushed. A shared open takes the header lock so
// appenders follow one another, recounts, locks the new record, writes it blank at once so other
// stations' counts include it, and writes the header before letting the lock go.
bool Table::append(bool release_other_locks) {
  error_ = TableError();
  if (!open_) return fail(TableErrorKind::WriteError, "table is closed");
  if (read_only_) return fail(TableErrorKind::WriteNotAllowed);
  if (!flush_record()) return false;
  if (!shared_) {
    ++count_;
    recno_ = count_;
    phantom_ = false;
    blank_buffer();
    flag_read_ = ' ';
    buffer_valid_ = true;
    buffer_changed_ = true;
    appended_ = true;
    header_pending_ = true;
    return true;
  }

  if (!file_->lock_wait(layout_.header(), 1, true)) return io_fail(TableErrorKind::LockFailure, "header lock");
  header_locked_ = true;
  auto release_header = [&] {
    file_->unlock(layout_.header(), 1);
    header_locked_ = false;
  };
  if (!recount()) {
    release_header();
    return false;
  }
  const std::uint32_t n = count_ + 1;
  if (!file_locked_ && !record_locked(n)) {
    // With release_other_locks the locks on other records go before the new one is taken.
    if (release_other_locks) release_record_locks();
    if (!file_->lock(layout_.record(n), 1, true)) {
      release_header();
      return fail(TableErrorKind::AppendLockFailed, "record " + std::to_string(n), dos_error_code(file_->os_error()));
    }
    locked_.push_back(n);
  }
  blank_buffer();
  flag_read_ = ' ';
  if (file_->write_at(record_offset(n), buffer_.data(), buffer_.size()) != static_cast<long long>(buffer_.size())) {
    release_header();
    return io_fail(TableErrorKind::WriteError, "record " + std::to_string(n));
  }
  count_ = n;
  recno_ = n;
  phantom_ = false;
  buffer_valid_ = true;
  // The blank record is on disk; it is written again when it goes cold so
  // that whatever is assigned to it (and its index keys) follows.
  buffer_changed_ = true;
  appended_ = true;
  table_written_ = true;
  const bool header_ok = write_header();
  release_header();
  return header_ok;
}

bool Table::append_records(std::string_view records, std::size_t& appended) {
  error_ = TableError();
  appended = 0;
  const auto length = static_cast<std::size_t>(record_length_);
  if (records.size() % length != 0)
    return fail(TableErrorKind::DataWidth, "records of " + std::to_string(records.size()) + " bytes");
  if (records.empty()) return true;
  // Shared opens, memo tables and observers that follow records take one append and put_record per
  // record, so locks, memo fields and indexes are handled; `appended` counts those completed.
  // Otherwise the bytes go out in one write after the last record.
  if (shared_ || memo_ != nullptr || (observer_ != nullptr && observer_->follows_records())) {
    for (std::size_t at = 0; at < records.size(); at += length) {
      if (!append() || !put_record(records.substr(at, length))) return false;
      ++appended;
    }
    return true;
  }
  if (!open_) return fail(TableErrorKind::WriteError, "table is closed");
  if (read_only_) return fail(TableErrorKind::WriteNotAllowed);
  if (!flush_record()) return false;
  const auto added = static_cast<std::uint32_t>(records.size() / length);
  forget_read_ahead();
  if (file_->write_at(record_offset(count_ + 1), records.data(), records.size()) !=
      static_cast<long long>(records.size()))
    return io_fail(TableErrorKind::WriteError, "records " + std::to_string(count_ + 1) + " to " +
                                                   std::to_string(count_ + added));
  count_ += added;
  appended = added;
  recno_ = count_;
  phantom_ = false;
  // Only the buffer's flag is brought to the classic form; the written bytes are as given.
  buffer_.assign(records.substr(records.size() - length));
  buffer_[0] = is_deleted_flag(buffer_[0]) ? '*' : ' ';
  flag_read_ = buffer_[0];
  buffer_valid_ = true;
  buffer_changed_ = false;
  appended_ = false;
  header_pending_ = true;
  table_written_ = true;
  return true;
}

// The range must lie inside the table: with 10 records, first 8 takes up to 3 records and refuses
// 4. Shared opens, memo tables and following observers write record by record through go_to and
// put_record; otherwise the bytes go out in one write with every flag in the classic form.
bool Table::put_records(std::uint32_t first, std::string_view records) {
  error_ = TableError();
  const auto length = static_cast<std::size_t>(record_length_);
  if (records.size() % length != 0)
    return fail(TableErrorKind::DataWidth, "records of " + std::to_string(records.size()) + " bytes");
  if (records.empty()) return true;
  const auto count = static_cast<std::uint32_t>(records.size() / length);
  if (first < 1 || first > count_ || count > count_ - first + 1)
    return fail(TableErrorKind::DataType, "records " + std::to_string(first) + " to " +
                                              std::to_string(first + count - 1) + " of " + std::to_string(count_));
  if (shared_ || memo_ != nullptr || (observer_ != nullptr && observer_->follows_records())) {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!go_to(first + i) || !put_record(records.substr(i * length, length))) return false;
    }
    return true;
  }
  if (!open_) return fail(TableErrorKind::WriteError, "table is closed");
  if (read_only_) return fail(TableErrorKind::WriteNotAllowed);
  if (!flush_record()) return false;
  forget_read_ahead();
  std::string bytes(records);
  for (std::size_t at = 0; at < bytes.size(); at += length) bytes[at] = is_deleted_flag(bytes[at]) ? '*' : ' ';
  if (file_->write_at(record_offset(first), bytes.data(), bytes.size()) != static_cast<long long>(bytes.size()))
    return io_fail(TableErrorKind::WriteError,
                   "records " + std::to_string(first) + " to " + std::to_string(first + count - 1));
  recno_ = first + count - 1;
  phantom_ = false;
  buffer_.assign(bytes, bytes.size() - length, length);
  flag_read_ = buffer_[0];
  buffer_valid_ = true;
  buffer_changed_ = false;
  appended_ = false;
  table_written_ = true;
  return true;
}

// A file lock counts as a lock on every record.
bool Table::record_locked(std::uint32_t n) const {
  return file_locked_ || std::find(locked_.begin(), locked_.end(), n) != locked_.end();
}

// Pending changes are written while the locks still cover them. An exclusive open only forgets its
// list.
bool Table::release_record_locks() {
  bool ok = flush_record();
  if (shared_)
    for (std::uint32_t n : locked_) file_->unlock(layout_.record(n), 1);
  locked_.clear();
  return ok;
}

// An exclusive open takes no operating-system lock and only lists the record. Without `additional`
// the record locks held so far are released first. Locking the current, unchanged record marks it
// unread, so the next look reads what other stations wrote.
bool Table::lock_record(std::uint32_t n, bool additional) {
  error_ = TableError();
  if (!open_) return false;
  if (!shared_ || file_locked_) {
    if (!shared_ && std::find(locked_.begin(), locked_.end(), n) == locked_.end()) locked_.push_back(n);
    return true;
  }
  if (additional) {
    if (std::find(locked_.begin(), locked_.end(), n) != locked_.end()) return true;
  } else {
    release_record_locks();
  }
  if (!file_->lock(layout_.record(n), 1, true)) return false;
  locked_.push_back(n);
  if (n == recno_ && !buffer_changed_ && !phantom_) buffer_valid_ = false;  // read the latest version
  return true;
}

// Record locks go first; the buffer is marked unread unless it holds changes or the phantom
// record.
bool Table::lock_file() {
  error_ = TableError();
  if (!open_) return false;
  if (!shared_ || file_locked_) {
    file_locked_ = true;
    return true;
  }
  release_record_locks();
  if (!file_->lock(layout_.file_lock_offset(), layout_.file_lock_length, true)) return false;
  file_locked_ = true;
  if (!buffer_changed_ && !phantom_) buffer_valid_ = false;
  return true;
}

// Pending changes are written before the lock goes; a record not in the list changes nothing.
bool Table::unlock_record(std::uint32_t n) {
  error_ = TableError();
  if (!open_) return true;
  const bool ok = flush_record();
  const auto it = std::find(locked_.begin(), locked_.end(), n);
  if (it != locked_.end()) {
    if (shared_) file_->unlock(layout_.record(n), 1);
    locked_.erase(it);
  }
  return ok;
}

bool Table::unlock_all() {
  error_ = TableError();
  if (!open_) return true;
  bool ok = release_record_locks();
  if (file_locked_) {
    if (shared_) file_->unlock(layout_.file_lock_offset(), layout_.file_lock_length);
    file_locked_ = false;
  }
  return ok;
}

// The table file is synced only when written since the last sync; the memo file and the observer
// are asked every time. A later failure replaces the error of an earlier one.
bool Table::sync_files() {
  bool ok = true;
  if (table_written_) {
    if (!file_->sync()) ok = io_fail(TableErrorKind::WriteError, "flush to disk");
    table_written_ = false;
  }
  if (memo_ && !memo_->sync(error_)) ok = false;
  if (observer_ && !observer_->sync_to_disk()) {
    error_ = observer_->failure();
    ok = false;
  }
  return ok;
}

bool Table::commit() {
  error_ = TableError();
  if (!open_) return true;
  bool ok = flush_record();
  if (header_pending_) ok = write_header() && ok;
  return sync_files() && ok;
}

// Looks for bytes past the last whole record other than a single end marker, and for memo fields
// whose block lies at or past the end of the memo file (block × kBlockSize ≥ its size). The whole
// table is walked to read memo fields, and the walk ends at record 1.
bool Table::look_for_cut_short_data(CutShortData& out) {
  error_ = TableError();
  out = CutShortData();
  if (!open_) return fail(TableErrorKind::ReadError, "table is closed");
  if (!flush_record() || !recount()) return false;
  const auto size = file_->size();
  if (!size) return io_fail(TableErrorKind::ReadError, "file size");
  const std::uint64_t whole = record_offset(count_ + 1);
  if (*size > whole) {
    std::string tail(static_cast<std::size_t>(*size - whole), '\0');
    if (file_->read_at(whole, tail.data(), tail.size()) != static_cast<long long>(tail.size()))
      return io_fail(TableErrorKind::ReadError, "end of the file");
    if (tail != std::string(1, static_cast<char>(kEndOfFile))) out.partial_record = std::move(tail);
  }
  if (memo_) {
    std::uint64_t memo_size = 0;
    if (!memo_->file_size(memo_size, error_)) return false;
    for (std::uint32_t n = 1; n <= count_; ++n) {
      if (!go_to(n)) return false;
      for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldDescriptor& f = fields_[i];
        if (f.type != 'M') continue;
        std::string_view bytes;
        if (!raw(static_cast<int>(i), bytes)) return false;
        const std::uint32_t block = memo_block_of(decode_field(f, bytes));
        if (block == 0 || static_cast<std::uint64_t>(block) * MemoFile::kBlockSize < memo_size) continue;
        if (out.memo_pointers_past_end++ == 0)
          out.first_memo_pointer = "record " + std::to_string(n) + " " + f.name + " block " + std::to_string(block);
      }
    }
  }
  return go_to(1);
}

// With an exclusive open write_header cuts the file right after the end marker, which drops a
// partial record.
bool Table::drop_partial_record() {
  error_ = TableError();
  if (shared_) return fail(TableErrorKind::ExclusiveRequired);
  if (read_only_) return fail(TableErrorKind::WriteNotAllowed);
  if (!flush_record()) return false;
  forget_read_ahead();
  table_written_ = true;
  return write_header() && sync_files() && go_to(1);
}

// Compacts in place: each kept record moves down to the next free slot, so with 2 and 4 of 5
// deleted, 3 moves to 2 and 5 to 3, leaving 3 records. write_header then cuts the file after them.
// Progress is called with the input record number at each multiple of `every`.
bool Table::pack(const std::function<void(std::uint32_t)>& progress, std::uint32_t every) {
  error_ = TableError();
  if (shared_) return fail(TableErrorKind::ExclusiveRequired);
  if (read_only_) return fail(TableErrorKind::WriteNotAllowed);
  if (!flush_record()) return false;
  forget_read_ahead();
  std::string record(static_cast<std::size_t>(record_length_), ' ');
  std::uint32_t kept = 0;
  for (std::uint32_t k = 1; k <= count_; ++k) {
    if (file_->read_at(record_offset(k), record.data(), record.size()) != static_cast<long long>(record.size()))
      return io_fail(TableErrorKind::ReadError, "record " + std::to_string(k));
    if (is_deleted_flag(record[0])) continue;
    ++kept;
    if (kept != k &&
        file_->write_at(record_offset(kept), record.data(), record.size()) != static_cast<long long>(record.size()))
      return io_fail(TableErrorKind::WriteError, "record " + std::to_string(kept));
    if (progress && every > 0 && k % every == 0) progress(k);
  }
  count_ = kept;
  table_written_ = true;
  if (!write_header()) return false;
  if (observer_ && !observer_->table_rewritten(*this)) return observer_failed();
  return go_to(1);
}

// Pending changes are dropped, not written; the count goes to 0 and write_header cuts the file
// back to the header and its end marker before the memo file is reset.
bool Table::zap() {
  error_ = TableError();
  if (shared_) return fail(TableErrorKind::ExclusiveRequired);
  if (read_only_) return fail(TableErrorKind::WriteNotAllowed);
  buffer_changed_ = false;
  appended_ = false;
  forget_read_ahead();
  count_ = 0;
  if (!write_header()) return false;
  if (memo_ && !memo_->reset(error_)) return false;
  if (observer_ && !observer_->table_rewritten(*this)) return observer_failed();
  return go_to(1);
}

}  // namespace intra
