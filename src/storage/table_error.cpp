/*
 * Maps each table error kind to its engine's specific and general codes, its text and whether a
 * retry is offered, and builds the message and the run-error record for an error. It also turns
 * errno values into the DOS-style codes the messages show.
 */
#include "storage/table_error.h"

#include <cerrno>

#include "runtime/run_error.h"

namespace intra {
namespace {

struct Entry {
  int specific, general;
  const char* text;
  bool retry;
};

// Only the open and create kinds offer a retry in the rows below; every other failure does not.
Entry entry_of(TableErrorKind kind) {
  switch (kind) {
    case TableErrorKind::None: return {0, 0, "", false};
    case TableErrorKind::OpenError: return {1001, 21, "Open error", true};
    case TableErrorKind::CreateError: return {1004, 20, "Create error", true};
    case TableErrorKind::IndexOpenError: return {1003, 21, "Open error", true};
    case TableErrorKind::IndexCreateError: return {1006, 20, "Create error", true};
    case TableErrorKind::ReadError: return {1010, 23, "Read error", false};
    case TableErrorKind::WriteError: return {1011, 24, "Write error", false};
    case TableErrorKind::Corruption: return {1012, 32, "Corruption detected", false};
    case TableErrorKind::DataType: return {1020, 33, "Data type error", false};
    case TableErrorKind::DataWidth: return {1021, 34, "Data width error", false};
    case TableErrorKind::LockRequired: return {1022, 38, "Lock required", false};
    case TableErrorKind::ExclusiveRequired: return {1023, 37, "Exclusive required", false};
    case TableErrorKind::AppendLockFailed: return {1024, 40, "Append lock failed", false};
    case TableErrorKind::WriteNotAllowed: return {1025, 39, "Write not allowed", false};
    case TableErrorKind::LockFailure: return {1038, 41, "Lock Failure", false};
    // The two key kinds share specific code 1026 and differ only in general code and text.
    case TableErrorKind::KeyDataType: return {1026, 33, "Data type error", false};
    case TableErrorKind::KeyDataWidth: return {1026, 34, "Data width error", false};
  }
  // A kind outside the switch reads like None: codes 0, empty text, no retry.
  return {0, 0, "", false};
}

}  // namespace

TableError TableError::make(TableErrorKind kind, std::string file, std::string detail, int os_code) {
  TableError e;
  e.kind = kind;
  e.file = std::move(file);
  e.detail = std::move(detail);
  e.os_code = os_code;
  return e;
}

int TableError::specific_code() const { return entry_of(kind).specific; }
int TableError::general_code() const { return entry_of(kind).general; }
const char* TableError::text() const { return entry_of(kind).text; }
bool TableError::retry_offered() const { return entry_of(kind).retry; }

// Example: ReadError with no detail, file as.dbf and os_code 5 gives "Read error: as.dbf (DOS
// Error 5)", followed by " - " and the meaning when dos_error_text has one.
std::string TableError::message() const {
  std::string s = text();
  if (!detail.empty()) s += ": " + detail;
  if (!file.empty()) s += (detail.empty() ? ": " : " in ") + file;
  if (os_code != 0) s += " (DOS Error " + std::to_string(os_code) + ")";
  if (const std::string meaning = dos_error_text(os_code); !meaning.empty()) s += " - " + meaning;
  return s;
}

RunError TableError::to_run_error() const {
  RunError r;
  // The detail goes in parentheses after the text, e.g. "Corruption detected (bad version byte
  // 0x04)".
  r.description = detail.empty() ? text() : std::string(text()) + " (" + detail + ")";
  r.subsystem = "DBF";
  r.general_code = general_code();
  r.specific_code = specific_code();
  r.os_code = os_code;
  r.operation = file;
  r.can_retry = retry_offered();
  // Going on past a damaged file would run on misread records or on
  // another order: the run can only stop (the administrator's way out is
  // dbtool check and repair, or the index rebuild).
  r.can_default = kind != TableErrorKind::Corruption;
  return r;
}

int dos_error_code(int e) {
  switch (e) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case EAGAIN: return 33;
    case ENOSPC:
    case EDQUOT: return 39;
    // Values not listed pass through unchanged, as the operating system's own number.
    default: return e;
  }
}

}  // namespace intra
