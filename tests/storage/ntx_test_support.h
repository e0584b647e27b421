/*
 * NtxTest gives each test a temporary directory behind a PosixFileSystem, builds or opens indexes
 * through it, and keeps the last TableError in error, while its byte helpers read and patch files
 * beneath the index code. FaultyFileSystem wraps each file it opens in a FaultyFile that holds a
 * reference to the wrapper's switches. A test can therefore change the switches after opening, and
 * every open file sees the change. The little-endian helpers read and write 16- and 32-bit fields
 * in raw file bytes.
 */
#pragma once
// Helpers of the index tests: a database directory with the real file
// layer, key sources over lists of pairs, and a file system wrapper that
// records lock calls and fails chosen operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "support/forwarding_file_system.h"
#include "storage/ntx_index.h"
#include "temp_directory.h"

namespace intra::testing {

inline std::string padded(std::string text, int size) {
  // resize both pads and cuts: "AB" with size 6 becomes "AB    ", and "ABCDEFGHIJ" becomes
  // "ABCDEF".
  text.resize(static_cast<std::size_t>(size), ' ');
  return text;
}

inline NtxDefinition key_definition(int key_size, bool unique = false, bool descending = false) {
  NtxDefinition d;
  // The key expression is always NAME; the tests vary only the size, uniqueness and direction.
  d.key_expression = "NAME";
  d.key_size = key_size;
  d.unique = unique;
  d.descending = descending;
  return d;
}

// Hands out `entries` in order (the caller keeps the vector alive).
inline KeySource source_of(const std::vector<KeyEntry>& entries) {
  // The position lives in a shared_ptr, so copies of the returned function advance one shared
  // counter, and once it reaches the end every call returns false.
  auto next = std::make_shared<std::size_t>(0);
  return [&entries, next](KeyEntry& out) {
    if (*next == entries.size()) return false;
    out = entries[(*next)++];
    return true;
  };
}

// The keys of an index in order, with their record numbers.
inline std::vector<std::pair<std::string, std::uint32_t>> entries_of(NtxIndex& index) {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  // The callback returns true to keep walking; a failed walk fails the test but still returns the
  // pairs collected so far.
  EXPECT_TRUE(index.for_each([&](const KeyEntry& e) {
    out.emplace_back(e.key, e.recno);
    return true;
  })) << index.error().message();
  return out;
}

// A File that passes everything to the real one, logs lock calls and fails
// what its switches say.
struct FaultSwitches {
  // Counts down on each write that goes through, so 2 lets two writes pass and fails the third and
  // every one after.
  long writes_before_failure = -1;  // -1: never fail
  bool fail_locks = false;
  bool fail_reads = false;
  std::vector<std::string> lock_log;  // "S 1000000000+1", "X 4294901759+65537", "U ..."
};

class FaultyFile final : public File {
 public:
  FaultyFile(std::unique_ptr<File> real, FaultSwitches& switches) : real_(std::move(real)), s_(switches) {}
  // Once set, error_ is never cleared, so os_error keeps reporting it even after the switch is
  // turned off.
  long long read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    if (s_.fail_reads) {
      error_ = 5;
      return -1;
    }
    return real_->read_at(offset, buffer, size);
  }
  long long write_at(std::uint64_t offset, const void* buffer, std::size_t size) override {
    if (s_.writes_before_failure == 0) {
      error_ = 28;  // ENOSPC
      return -1;
    }
    if (s_.writes_before_failure > 0) --s_.writes_before_failure;
    return real_->write_at(offset, buffer, size);
  }
  std::optional<std::uint64_t> size() override { return real_->size(); }
  bool truncate(std::uint64_t size) override { return real_->truncate(size); }
  bool sync() override { return real_->sync(); }
  // Only lock_wait and unlock are logged and subject to fail_locks; lock passes straight through.
  bool lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return real_->lock(offset, length, exclusive);
  }
  bool lock_wait(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    // The attempt is logged before the fail_locks check, so a refused lock still shows in the log.
    s_.lock_log.push_back(std::string(exclusive ? "X " : "S ") + std::to_string(offset) + "+" + std::to_string(length));
    if (s_.fail_locks) {
      error_ = 22;
      return false;
    }
    return real_->lock_wait(offset, length, exclusive);
  }
  bool unlock(std::uint64_t offset, std::uint64_t length) override {
    s_.lock_log.push_back("U " + std::to_string(offset) + "+" + std::to_string(length));
    return real_->unlock(offset, length);
  }
  int os_error() const override { return error_ != 0 ? error_ : real_->os_error(); }
  std::uint64_t identity() override { return real_->identity(); }

 private:
  std::unique_ptr<File> real_;
  FaultSwitches& s_;
  int error_ = 0;
};

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& real) : ForwardingFileSystem(real) {}
  FaultSwitches switches;
  std::function<bool(std::string_view)> refuse_open;  // names whose open fails

  // A refused open records its own error for last_error, while a failed real open returns nullptr
  // without wrapping.
  std::unique_ptr<File> open(std::string_view p, OpenMode mode) override {
    if (refuse_open && refuse_open(p)) {
      error_ = 13;
      return nullptr;
    }
    auto file = real().open(p, mode);
    if (!file) return nullptr;
    return std::make_unique<FaultyFile>(std::move(file), switches);
  }
  int last_error() const override { return error_ != 0 ? error_ : real().last_error(); }

 private:
  int error_ = 0;
};

class NtxTest : public ::testing::Test {
 protected:
  TempDirectory tmp;
  PosixFileSystem files{DosPathMapper(tmp.path(), DriveMap{tmp.path() / "drives", {}})};
  TableError error;

  std::string bytes(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(files.resolve(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write_bytes(const std::string& name, const std::string& content) const {
    std::ofstream(files.resolve(name), std::ios::binary | std::ios::trunc) << content;
  }
  // Overwrites bytes of a file in place.
  void patch(const std::string& name, std::size_t offset, const std::string& content) const {
    std::string b = bytes(name);
    // If the patch runs past the end, the file is first extended with zero bytes.
    if (b.size() < offset + content.size()) b.resize(offset + content.size(), '\0');
    b.replace(offset, content.size(), content);
    write_bytes(name, b);
  }
  std::unique_ptr<NtxIndex> build(const std::string& name, const NtxDefinition& d, const std::vector<KeyEntry>& entries,
                                  bool shared = false, const NtxBuildOptions& options = {}) {
    // A failure is written to error and fails the test, but nullptr is still returned, so callers
    // must check it.
    auto index = NtxIndex::create(files, name, d, source_of(entries), shared, error, options);
    EXPECT_TRUE(index) << error.message();
    return index;
  }
  std::unique_ptr<NtxIndex> open(const std::string& name, bool shared = false, bool read_only = false) {
    return NtxIndex::open(files, name, shared, read_only, error);
  }
};

// Reads little-endian, low byte first; for example, bytes 06 04 00 00 give 1030.
inline std::uint32_t u32_at(const std::string& b, std::size_t at) {
  return std::uint32_t(static_cast<unsigned char>(b[at])) | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
         std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
         std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}
inline unsigned u16_at(const std::string& b, std::size_t at) {
  return unsigned(static_cast<unsigned char>(b[at])) | unsigned(static_cast<unsigned char>(b[at + 1])) << 8;
}
// Puts the low byte first, which is the order u16_at reads back.
inline std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string le32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>(v >> 24)};
}

}  // namespace intra::testing
