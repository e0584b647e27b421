// Fuzz target of the bitmap files a print file's image lines name: whatever
// a file holds, BitmapFile takes it exactly when it starts with "BM" and
// its size field is its size, and decoding its pixels never crashes, never
// reads outside it and never makes more pixels than its bytes can hold;
// pixels it decodes, written again as a 24-bit bitmap, decode to the same
// pixels.
//
// Build and run (clang only), with the other targets:
//   bash fuzz/run_all_fuzz.sh [build-dir] [seconds] bitmap_fuzz
// One input: build-fuzz/fuzz/bitmap_fuzz FILE. The seeds come from
// build-fuzz/fuzz/make_parser_seeds fuzz/corpus.
//
// Input layout: the bitmap file, the whole input.
#include <cstdint>
#include <string>

#include "invariant.h"
#include "print/bitmap_bytes.h"
#include "print/bitmap_file.h"
#include "print/bitmap_pixels.h"

namespace intra::fuzz {
namespace {

// Pixels re-encoded only for pictures this small: keeps every input cheap.
constexpr std::size_t kReencodedPixels = 1 << 16;

std::uint32_t little_endian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// A bottom-up 24-bit bitmap of the pixels.
std::string as_24_bit(const BitmapPixels& pixels) {
  const auto width = static_cast<std::size_t>(pixels.width);
  const std::size_t row_bytes = (width * 3 + 3) / 4 * 4;
  std::string rows;
  for (int y = pixels.height - 1; y >= 0; --y) {
    std::string row(row_bytes, '\0');
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t argb = pixels.argb[static_cast<std::size_t>(y) * width + x];
      row[x * 3] = static_cast<char>(argb & 0xFF);
      row[x * 3 + 1] = static_cast<char>((argb >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<char>((argb >> 16) & 0xFF);
    }
    rows += row;
  }
  return testing::bitmap_bytes(pixels.width, pixels.height, 24, "", rows);
}

}  // namespace
}  // namespace intra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace intra;
  using namespace intra::fuzz;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  BitmapFile file;
  const bool whole = size >= 6 && bytes[0] == 'B' && bytes[1] == 'M' && little_endian32(bytes, 2) == size;
  require(file.load_bytes(bytes) == whole, "a bitmap file is taken exactly when its header says its size");

  const auto pixels = decode_bitmap(bytes);
  if (!pixels) return 0;
  require(pixels->width > 0 && pixels->height > 0, "a decoded picture has pixels");
  const auto count = static_cast<std::size_t>(pixels->width) * static_cast<std::size_t>(pixels->height);
  require(pixels->argb.size() == count, "one pixel per place of the picture");
  require(count <= size * 8, "no more pixels than the file's bits");
  for (const std::uint32_t argb : pixels->argb) require((argb >> 24) == 0xFF, "every pixel is opaque");

  if (count <= kReencodedPixels) {
    const auto again = decode_bitmap(as_24_bit(*pixels));
    require(again && again->width == pixels->width && again->height == pixels->height && again->argb == pixels->argb,
            "decoded pixels written as 24 bits decode the same");
  }
  return 0;
}
