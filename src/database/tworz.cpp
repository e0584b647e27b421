#include "database/tworz.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/creation_log.h"
#include "database/file_erase.h"
#include "database/net_use.h"
#include "runtime/run_error.h"
#include "screen/message_window.h"
#include "screen/text_helpers.h"
#include "storage/field_spec_string.h"
#include "storage/lock_layout.h"
#include "storage/share_mode.h"
#include "storage/table_error.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kScratchNumbers = 100;  // strukt00 to strukt99
constexpr int kFirstScratchArea = 88;
constexpr int kLastScratchArea = 98;
constexpr int kScratchOpenTries = 5;
// The error look of the timed window (red), long enough to be read.
constexpr int kUnavailableSeconds = 3;
constexpr std::string_view kScratchUnavailable = "Plik strukt.dbf niedostepny";

// The classic structure file: one record per field of the table to create.
const std::vector<FieldSpec> kStructureFields = {
    {"FIELD_NAME", 'C', 10, 0}, {"FIELD_TYPE", 'C', 1, 0}, {"FIELD_LEN", 'N', 3, 0}, {"FIELD_DEC", 'N', 3, 0}};
constexpr int kLargestStructureNumber = 999;

// Selects the area of the call again however TWORZ ends.
class BackToArea {
 public:
  BackToArea() : number_(SELECT()) {}
  ~BackToArea() { DBSELECTAREA(number_); }
  BackToArea(const BackToArea&) = delete;
  BackToArea& operator=(const BackToArea&) = delete;

 private:
  int number_;
};

void close_current_table() {
  if (USED()) DBCLOSEAREA();
}

// A scratch file of this station, held by the claim lock from the moment
// it is had until TWORZ is done with it. A name is had either by creating
// its file (an exclusive create: of two stations only one succeeds) or,
// when a file of the name is there, by claiming that file when nobody
// claims it or has it open (a stale one, left by a station that ended
// half-way): it is used as it is, never erased by any station but the one
// that holds its claim, so no station can pull another's scratch file away
// between its creation and its use. Whoever loses a race for a name takes
// the next number.
class ScratchClaim {
 public:
  // strukt<number> or the next one that can be had (99 is followed by 00),
  // all hundred at most.
  static std::optional<ScratchClaim> take(FileSystem& fs, int number) {
    for (int tried = 0; tried < kScratchNumbers; ++tried, number = (number + 1) % kScratchNumbers) {
      const std::string name = "strukt" + STR2(number);
      std::unique_ptr<File> handle = created(fs, Table::table_file_name(name));
      if (!handle) handle = stale(fs, Table::table_file_name(name));
      if (handle) return ScratchClaim(name, std::move(handle));
    }
    return std::nullopt;
  }

  const std::string& name() const { return name_; }

 private:
  ScratchClaim(std::string name, std::unique_ptr<File> handle) : name_(std::move(name)), handle_(std::move(handle)) {}

  // The claim on an open file, and the name still leading to that file
  // (it may have been erased, and made anew, since it was opened).
  static bool claim(FileSystem& fs, const std::string& file, File& handle) {
    if (!handle.lock(kScratchClaimOffset, 1, true)) return false;
    const std::optional<FileInfo> now = fs.info(file);
    return now && (now->identity == 0 || now->identity == handle.identity());
  }

  static std::unique_ptr<File> created(FileSystem& fs, const std::string& file) {
    std::unique_ptr<File> handle = fs.open(file, OpenMode::CreateNew);
    return handle && claim(fs, file, *handle) ? std::move(handle) : nullptr;
  }

  // A file of the name that nobody claims and nobody has open. The table
  // open in the current area is closed first (it may be that very file).
  static std::unique_ptr<File> stale(FileSystem& fs, const std::string& file) {
    if (!fs.exists(file)) return nullptr;
    close_current_table();
    std::unique_ptr<File> handle = fs.open(file, OpenMode::ReadWrite);
    if (!handle || !claim(fs, file, *handle)) return nullptr;
    if (take_share_mode(*handle, true) != ShareResult::Granted) return nullptr;
    // Only the claim is kept: the creation of the scratch table takes the
    // share mode itself.
    handle->unlock(kShareModeOffset, 1);
    return handle;
  }

  std::string name_;
  std::unique_ptr<File> handle_;  // holds the claim lock; closing it lets go
};

int scratch_number(int number) {
  const int n = number > 0 ? number : run_clock().local_time().second;
  return n <= 99 ? n : 0;  // STR2 writes anything above 99 as 00
}

// The first free area among 88 to 98, else the first free one at all; 0
// when every area is in use.
int scratch_area() {
  const int among_scratch_areas = work_areas().first_free_among(kFirstScratchArea, kLastScratchArea);
  return among_scratch_areas != 0 ? among_scratch_areas : work_areas().first_free();
}

// A malformed string is the calling routine's fault: the handler is told
// what is wrong and where, and nothing has been touched.
void report_malformed(std::string_view structure, const std::string& problem) {
  const std::string_view table = structure.substr(0, structure.find(','));
  RunError error = TableError::make(TableErrorKind::CreateError, std::string(table), problem).to_run_error();
  error.can_retry = false;
  raise_run_error(error);
}

// One record per field in the scratch file open in the current area.
// Character widths above 255 are kept the classic way, the low byte in
// FIELD_LEN and the high byte in FIELD_DEC. Numbers the file cannot hold
// (widths the engine refuses anyway) are cut to 999.
void write_structure(const std::vector<FieldSpec>& fields) {
  for (const FieldSpec& f : fields) {
    if (!DBAPPEND()) return;
    const bool long_text = f.type == 'C' && f.width > 255;
    FIELDPUT("FIELD_NAME", Value(f.name));
    FIELDPUT("FIELD_TYPE", Value(std::string(1, f.type)));
    FIELDPUT("FIELD_LEN", Value(std::min(long_text ? f.width % 256 : f.width, kLargestStructureNumber)));
    FIELDPUT("FIELD_DEC", Value(std::min(long_text ? f.width / 256 : f.decimals, kLargestStructureNumber)));
  }
}

}  // namespace

bool TWORZ(std::string_view structure, const Value& /*ignored*/, int number, CallSite caller, CallSite callers_caller) {
  const BackToArea back_to_area;
  FileSystem& fs = work_areas().files();

  // Read before anything is erased, so a malformed string loses no table.
  std::string problem;
  const std::optional<ParsedSpec> table = parse_field_spec_string(structure, problem);
  if (!table) {
    report_malformed(structure, problem);
    return false;
  }

  const std::optional<ScratchClaim> claim = ScratchClaim::take(fs, scratch_number(number));
  if (!claim) {
    OKNO_(kScratchUnavailable, kUnavailableSeconds);
    return false;
  }

  if (const std::string file = Table::table_file_name(table->path); fs.exists(file)) {
    close_current_table();
    erase_unless_open(fs, file);  // one still in use is kept: the creation below reports it
  }

  // The scratch file is this station's own from its creation on: erased
  // however TWORZ ends.
  const std::string& scratch = claim->name();
  const auto scratch_unavailable = [&] {
    erase_unless_open(fs, Table::table_file_name(scratch));
    OKNO_(kScratchUnavailable, kUnavailableSeconds);
    return false;
  };
  if (!DBSELECTAREA(scratch_area())) return scratch_unavailable();
  if (!DBCREATE(scratch, kStructureFields)) {
    erase_unless_open(fs, Table::table_file_name(scratch));
    return false;
  }
  if (!NET_USE(scratch, "strukt", true, kScratchOpenTries)) return scratch_unavailable();
  write_structure(table->fields);
  DBCLOSEAREA();

  const bool created = DBCREATE(table->path, table->fields);
  erase_unless_open(fs, Table::table_file_name(scratch));
  if (!created) return false;

  if (is_logged_creation(table->path))
    write_creation_log(fs, creation_log_entry(run_clock().local_time(), table->path, caller, callers_caller));
  return true;
}

}  // namespace intra
