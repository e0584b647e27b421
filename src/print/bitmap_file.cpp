/*
 * Reads a whole bitmap file into memory through the run's file system. It keeps the bytes only
 * when the signature and the header's size field agree with the file, and otherwise leaves the
 * object empty.
 */
#include "print/bitmap_file.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "storage/file_system.h"

namespace intra {

namespace {

// Bitmaps bigger than this are not print-file images; refusing them keeps
// a wrong name from loading a huge file into memory.
constexpr std::uint64_t kLargestBitmap = 256ull * 1024 * 1024;

// Reads the four bytes from `at` as an unsigned little-endian number. The caller must ensure they
// exist: at 2 they end at byte 5, inside the six bytes checked.
std::uint32_t little_endian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

}  // namespace

bool BitmapFile::LoadFile(std::string_view name) {
  // Cleared first, so every failure below leaves loaded() false.
  bytes_.clear();
  if (name.empty()) return false;
  FileSystem& fs = file_system();
  std::unique_ptr<File> file = fs.open(name, OpenMode::Read);
  if (!file) return false;
  const std::optional<std::uint64_t> size = file->size();
  // Six bytes is the least that holds "BM" and the size field. An unknown size is refused as well.
  if (!size || *size < 6 || *size > kLargestBitmap) return false;
  std::string bytes(static_cast<std::size_t>(*size), '\0');
  if (file->read_at(0, bytes.data(), bytes.size()) != static_cast<long long>(bytes.size())) return false;
  return load_bytes(std::move(bytes));
}

bool BitmapFile::load_bytes(std::string bytes) {
  bytes_.clear();
  if (bytes.size() < 6 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  // A truncated or padded file has a size field that differs from its length, so it is refused
  // here.
  if (little_endian32(bytes, 2) != bytes.size()) return false;
  bytes_ = std::move(bytes);
  return true;
}

}  // namespace intra
