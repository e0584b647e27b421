/*
 * Decodes an uncompressed bitmap's bytes into 0xAARRGGBB pixels, top row first. read_layout reads
 * the info header that follows the 14-byte file header, choosing the 12-byte or the
 * 40-byte-and-larger field layout, and it bounds the size, the bit depth and the palette.
 * decode_bitmap then checks that the pixel data fits, reads each row and flips bottom-up files.
 * Reader's has() is checked before the spans that Reader reads.
 */
#include "print/bitmap_pixels.h"

#include <cstddef>

namespace intra {

namespace {

// A print-file image wider or taller than this is taken as a damaged file.
constexpr std::int64_t kLargestSide = 30000;
constexpr std::size_t kFileHeaderSize = 14;

struct Reader {
  const std::string& bytes;
  // Written as at <= size and then count <= size - at, so the check cannot overflow the way at +
  // count could.
  bool has(std::size_t at, std::size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
  std::uint32_t u8(std::size_t at) const { return static_cast<unsigned char>(bytes[at]); }
  // Little-endian, built from single bytes so that the host's byte order does not matter.
  std::uint32_t u16(std::size_t at) const { return u8(at) | (u8(at + 1) << 8); }
  std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }
};

struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows from the top
  int bits = 0;
  std::size_t palette_at = 0;
  // 4 for the 40-byte header; read_layout sets it to 3 for the 12-byte header.
  std::size_t palette_entry = 4;  // bytes per palette colour
  std::size_t palette_count = 0;
};

std::optional<Layout> read_layout(const Reader& in) {
  if (!in.has(kFileHeaderSize, 4)) return std::nullopt;
  const std::uint32_t header_size = in.u32(kFileHeaderSize);
  Layout layout;
  if (header_size == 12) {  // the old OS/2 header
    if (!in.has(kFileHeaderSize, 12)) return std::nullopt;
    layout.width = in.u16(kFileHeaderSize + 4);
    // The 12-byte header holds 16-bit sides. The height is read as signed, so a negative value
    // marks rows stored from the top.
    layout.height = static_cast<std::int16_t>(in.u16(kFileHeaderSize + 6));
    layout.bits = static_cast<int>(in.u16(kFileHeaderSize + 10));
    layout.palette_entry = 3;
  } else if (header_size >= 40) {
    if (!in.has(kFileHeaderSize, 40)) return std::nullopt;
    layout.width = static_cast<std::int32_t>(in.u32(kFileHeaderSize + 4));
    layout.height = static_cast<std::int32_t>(in.u32(kFileHeaderSize + 8));
    layout.bits = static_cast<int>(in.u16(kFileHeaderSize + 14));
    if (in.u32(kFileHeaderSize + 16) != 0) return std::nullopt;  // compressed
    // A colour count of zero means the full palette for the depth, which is filled in below.
    layout.palette_count = in.u32(kFileHeaderSize + 32);
  } else {
    return std::nullopt;
  }
  if (layout.width <= 0 || layout.height == 0 || layout.width > kLargestSide || layout.height > kLargestSide ||
      layout.height < -kLargestSide)
    return std::nullopt;
  if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24 && layout.bits != 32)
    return std::nullopt;
  // The palette follows the info header directly, so the header's own size decides where the
  // colours start.
  layout.palette_at = kFileHeaderSize + header_size;
  if (layout.bits <= 8) {
    const std::size_t full = std::size_t{1} << layout.bits;
    // For example, at 4 bits full is 16: a count of 0 or of 300 becomes 16, and a count of 2 stays
    // 2.
    if (layout.palette_count == 0 || layout.palette_count > full) layout.palette_count = full;
    if (!in.has(layout.palette_at, layout.palette_count * layout.palette_entry)) return std::nullopt;
  }
  return layout;
}

// Palette entries and 24/32-bit pixels are stored blue, green, red. This reorders them and forces
// alpha to 0xFF, which ignores the fourth byte of a 32-bit pixel.
std::uint32_t colour(const Reader& in, std::size_t at) {
  return 0xFF000000u | (in.u8(at + 2) << 16) | (in.u8(at + 1) << 8) | in.u8(at);
}

}  // namespace

std::optional<BitmapPixels> decode_bitmap(const std::string& file_bytes) {
  const Reader in{file_bytes};
  if (!in.has(0, kFileHeaderSize) || file_bytes[0] != 'B' || file_bytes[1] != 'M') return std::nullopt;
  const std::optional<Layout> layout = read_layout(in);
  if (!layout) return std::nullopt;
  // The file header's bytes 10 to 13 give the pixel data's offset. Those bytes lie inside the 14
  // checked above.
  const std::size_t data_at = in.u32(10);
  const std::size_t width = static_cast<std::size_t>(layout->width);
  const std::size_t height = static_cast<std::size_t>(layout->height < 0 ? -layout->height : layout->height);
  // Rows are padded to whole 32-bit words. Width 10 at 4 bits is 40 bits, giving (40+31)/32 = 2
  // words, or 8 bytes. Width 3 at 24 bits is 72 bits, giving 12 bytes.
  const std::size_t stride = ((width * static_cast<std::size_t>(layout->bits) + 31) / 32) * 4;
  // One check covers every stored row, so the loops below read without further bounds checks.
  if (!in.has(data_at, stride * height)) return std::nullopt;

  BitmapPixels pixels;
  pixels.width = static_cast<int>(width);
  pixels.height = static_cast<int>(height);
  pixels.argb.resize(width * height);
  for (std::size_t row = 0; row < height; ++row) {
    // A positive height stores the bottom picture row first, so output row 0 reads stored row
    // height-1.
    const std::size_t stored = layout->height < 0 ? row : height - 1 - row;
    const std::size_t row_at = data_at + stored * stride;
    for (std::size_t col = 0; col < width; ++col) {
      std::uint32_t argb = 0;
      if (layout->bits >= 24) {
        argb = colour(in, row_at + col * static_cast<std::size_t>(layout->bits / 8));
      } else {
        const std::size_t bit = col * static_cast<std::size_t>(layout->bits);
        const std::uint32_t byte = in.u8(row_at + bit / 8);
        // Sub-byte pixels are packed high bits first. At 4 bits, column 3 starts at bit 12, which
        // is in byte 1 with shift 8-4-4 = 0, so it is the low nibble.
        const std::uint32_t shift = 8 - static_cast<std::uint32_t>(layout->bits) - static_cast<std::uint32_t>(bit % 8);
        std::size_t index = (byte >> shift) & ((1u << layout->bits) - 1);
        // An index past the palette falls back to entry 0, which the palette check in read_layout
        // guarantees to exist.
        if (index >= layout->palette_count) index = 0;
        argb = colour(in, layout->palette_at + index * layout->palette_entry);
      }
      pixels.argb[row * width + col] = argb;
    }
  }
  return pixels;
}

}  // namespace intra
