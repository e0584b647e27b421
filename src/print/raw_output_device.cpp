#include "print/raw_output_device.h"

#include <cstring>

#include "runtime/run_error.h"

namespace intra {
namespace {

// Bytes for a port or file are written in pieces of about this size.
constexpr std::size_t kWritePiece = 64 * 1024;
constexpr char kCtrlZ = 0x1A;

}  // namespace

RawOutputDevice::~RawOutputDevice() { close(); }

void RawOutputDevice::set(std::string_view name, std::string_view title) {
  close();
  name_ = std::string(name);
  title_ = std::string(title);
}

bool RawOutputDevice::open() {
  target_ = raw_target_of(name_);
  error_.clear();
  if (target_.kind == RawTarget::Kind::Spooler) {
    state_ = State::Open;
    return true;
  }
  FileSystem& fs = file_system();
  const bool port = target_.kind == RawTarget::Kind::Port;
  const bool opened = retry_until_done([&](RunError& error) {
    // A port is a device that must be there; a file is created or emptied.
    file_ = fs.open(target_.where, port ? OpenMode::ReadWrite : OpenMode::CreateTruncate);
    if (file_) return true;
    error.description = "Create error";
    error.subsystem = "TERM";
    error.general_code = 20;
    error.specific_code = 2014;
    error.os_code = fs.last_error();
    error.operation = target_.where;
    error.can_retry = true;
    error.can_default = true;
    return false;
  });
  if (!opened) {
    fail("cannot open " + target_.where);
    return false;
  }
  // A port's earlier output is gone with the paper; a regular file standing
  // in for the port starts empty like any printout file (devices ignore it).
  if (port) file_->truncate(0);
  written_ = 0;
  state_ = State::Open;
  return true;
}

void RawOutputDevice::fail(const std::string& reason) {
  if (state_ != State::Failed) error_ = reason;
  state_ = State::Failed;
  pending_.clear();
  file_.reset();
}

bool RawOutputDevice::flush() {
  if (state_ != State::Open || target_.kind == RawTarget::Kind::Spooler || pending_.empty()) return state_ != State::Failed;
  const long long done = file_->write_at(written_, pending_.data(), pending_.size());
  if (done != static_cast<long long>(pending_.size())) {
    const int code = file_->os_error();
    fail("write to " + target_.where + " failed" + (code ? std::string(": ") + std::strerror(code) : ""));
    return false;
  }
  written_ += pending_.size();
  pending_.clear();
  return true;
}

bool RawOutputDevice::write(std::string_view bytes) {
  if (state_ == State::Closed && !open()) return false;
  if (state_ == State::Failed) return false;
  pending_.append(bytes);
  if (target_.kind == RawTarget::Kind::Spooler || pending_.size() < kWritePiece) return true;
  return flush();
}

bool RawOutputDevice::close() {
  bool ok = state_ != State::Failed;
  if (state_ == State::Open) {
    if (target_.kind == RawTarget::Kind::Spooler) {
      if (!pending_.empty() && pending_.back() == kCtrlZ) pending_.pop_back();
      std::string reason;
      if (!printer_platform().submit_raw(target_.where, title_, pending_, reason)) {
        error_ = reason;
        ok = false;
      }
    } else {
      ok = flush();
    }
  }
  pending_.clear();
  file_.reset();
  state_ = State::Closed;
  name_.clear();
  title_ = "intrastat";
  return ok;
}

RawOutputDevice& raw_output_device() {
  static RawOutputDevice device;
  return device;
}

}  // namespace intra
