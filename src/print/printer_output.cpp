#include "print/printer_output.h"

#include <cerrno>

#include "runtime/run_error.h"
#include "screen/console.h"
#include "storage/table_error.h"

namespace intra {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;

// A file of the printer output that cannot be created or written, as the
// run's error handler is told about it.
RunError output_error(const char* description, int general_code, int errno_value, const std::string& file) {
  RunError e;
  e.description = description;
  e.subsystem = "TERM";
  e.general_code = general_code;
  e.os_code = dos_error_code(errno_value);
  e.operation = file;
  e.can_retry = true;
  e.can_default = true;
  return e;
}

}  // namespace

bool PrinterOutput::open_file(std::string_view file, FileSystem& fs) {
  close_file();
  name_ = std::string(file);
  written_ = 0;
  failed_ = false;
  retry_until_done([&](RunError& error) {
    file_ = fs.open(name_, OpenMode::CreateTruncate);
    if (file_) return true;
    error = output_error("Create error", 20, fs.last_error(), name_);
    return false;
  });
  return file_ != nullptr;
}

bool PrinterOutput::close_file() {
  if (!file_) return true;
  const bool ok = flush() && !failed_;
  file_.reset();
  pending_.clear();
  return ok;
}

void PrinterOutput::line(std::string_view text) {
  if (screen_ && has_console()) console().out_line(text);
  if (printer_) {
    to_printer("\r\n");
    to_printer(text);
  }
}

void PrinterOutput::text(std::string_view text) {
  if (screen_ && has_console()) console().out(text);
  if (printer_) to_printer(text);
}

void PrinterOutput::to_printer(std::string_view bytes) {
  // Without a file the printer device itself is meant; printing to it
  // goes through the printer routines, so the bytes are dropped here.
  if (!file_) return;
  pending_.append(bytes);
  if (pending_.size() >= kFlushSize) flush();
}

bool PrinterOutput::flush() {
  if (!file_ || pending_.empty() || failed_) {
    pending_.clear();
    return !failed_;
  }
  // A write that fails, or writes only part of the bytes, goes to the
  // run's error handler: Retry writes the rest again, anything else gives
  // the file up (what follows is dropped and close_file() says so).
  const bool written = retry_until_done([&](RunError& error) {
    const long long put = file_->write_at(written_, pending_.data(), pending_.size());
    if (put > 0) {
      written_ += static_cast<std::uint64_t>(put);
      pending_.erase(0, static_cast<std::size_t>(put));
    }
    if (pending_.empty()) return true;
    error = output_error("Write error", 24, put < 0 ? file_->os_error() : ENOSPC, name_);
    return false;
  });
  failed_ = !written;
  pending_.clear();
  return written;
}

PrinterOutput& printer_output() {
  static PrinterOutput out;
  return out;
}

ReportRedirection::ReportRedirection(std::string_view file, FileSystem& fs, PrinterOutput& out)
    : out_(out), opened_(out.open_file(file, fs)) {
  out_.set_screen(false);
  out_.set_printer(true);
}

ReportRedirection::~ReportRedirection() {
  out_.close_file();
  out_.set_printer(false);
  out_.set_screen(true);
}

}  // namespace intra
