#pragma once
// Bitmap files for tests: the 14-byte file header and the 40-byte info
// header of an uncompressed bitmap, then the palette and the pixel rows as
// given (bottom row first, each padded to 4 bytes by the caller). The size
// field holds the file's size.
#include <cstdint>
#include <string>

namespace intra::testing {

inline void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string bitmap_bytes(int width, int height, int bits, const std::string& palette, const std::string& rows) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(bytes, 10, static_cast<std::uint32_t>(54 + palette.size()));
  put32(bytes, 14, 40);
  put32(bytes, 18, static_cast<std::uint32_t>(width));
  put32(bytes, 22, static_cast<std::uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = static_cast<char>(bits);
  bytes += palette + rows;
  put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

// A black picture of `width` x 1 at 24 bits.
inline std::string black_line_bitmap(int width) {
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  return bitmap_bytes(width, 1, 24, "", std::string(row, '\0'));
}

}  // namespace intra::testing
