/*
 * Checks loading and decoding of bitmap files built with bitmap_bytes. LoadFile accepts only a
 * readable file that starts with "BM" and whose size field at offset 2 equals its length, and
 * loaded() reports the same result. decode_bitmap turns 24-bit and one-bit palette rows into ARGB
 * values from the top row down. It refuses a compressed, truncated, zero-width, 16-bit or
 * oversized picture.
 */
#include "print/bitmap_file.h"

#include <gtest/gtest.h>

#include <string>

#include "print/bitmap_pixels.h"
#include "bitmap_bytes.h"
#include "print_file_fixture.h"

namespace intra {
namespace {

using testing::bitmap_bytes;
using testing::PrintFileFixture;
using testing::put32;

// 2 x 2, 24 bits: rows of 6 bytes padded to 8; blue, green, red order.
std::string two_by_two() {
  // Each row holds 2 pixels of 3 bytes, 6 bytes padded with 2 zeros to 8; the bottom row comes
  // first in the file and holds red then green.
  const std::string bottom = std::string("\x00\x00\xFF", 3) + std::string("\x00\xFF\x00", 3) + std::string(2, '\0');
  const std::string top = std::string("\xFF\x00\x00", 3) + std::string("\xFF\xFF\xFF", 3) + std::string(2, '\0');
  return bitmap_bytes(2, 2, 24, "", bottom + top);
}

struct BitmapFileTest : ::testing::Test, PrintFileFixture {};

TEST_F(BitmapFileTest, LoadsOnlyAReadableFileStartingWithBmWhoseSizeFieldIsItsSize) {
  const std::string good = two_by_two();
  std::string other_size = good;
  put32(other_size, 2, static_cast<std::uint32_t>(good.size() + 1));
  std::string not_bm = good;
  not_bm[1] = 'A';
  const struct {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"good", good, true},
      {"size field one more", other_size, false},
      {"not BM", not_bm, false},
      {"only the signature", "BM", false},
      {"empty", "", false},
      {"size field right, nothing else", std::string("BM\x06\x00\x00\x00", 6), true},
  };
  for (const auto& c : cases) {
    write_bytes("obraz.bmp", c.bytes);
    BitmapFile file;
    // Every case overwrites the same file before a fresh BitmapFile loads it.
    EXPECT_EQ(file.LoadFile("obraz.bmp"), c.loads) << c.name;
    EXPECT_EQ(file.loaded(), c.loads) << c.name;
  }
  BitmapFile missing;
  EXPECT_FALSE(missing.LoadFile("brak.bmp"));
  // An empty file name fails like a missing file.
  EXPECT_FALSE(missing.LoadFile(""));
}

TEST_F(BitmapFileTest, PixelsComeFromTheTopRowDown) {
  const std::optional<BitmapPixels> pixels = decode_bitmap(two_by_two());
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, 2);
  EXPECT_EQ(pixels->height, 2);
  // The top row comes first: blue, white, then the bottom row's red and green, each with alpha
  // 0xFF.
  EXPECT_EQ(pixels->argb, (std::vector<std::uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));
}

TEST_F(BitmapFileTest, PaletteBitmapsAreDecodedAndUnknownOrDamagedOnesRefused) {
  // 3 x 1 at one bit: pixels 1, 0, 1 in the high bits of one padded row.
  const std::string palette = std::string("\x00\x00\x00\x00", 4) + std::string("\xFF\xFF\xFF\x00", 4);
  // 0xA0 is binary 1010 0000; its three high bits 1, 0, 1 pick palette entries white, black,
  // white, each entry stored as blue, green, red, reserved.
  const std::string mono = bitmap_bytes(3, 1, 1, palette, std::string("\xA0\x00\x00\x00", 4));
  const std::optional<BitmapPixels> pixels = decode_bitmap(mono);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->argb, (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));

  std::string compressed = two_by_two();
  // Offset 30 is the low byte of the info header's compression field, 28 the bit count and 18 the
  // width.
  compressed[30] = 1;
  std::string truncated = two_by_two();
  truncated.resize(truncated.size() - 1);
  std::string zero_width = two_by_two();
  put32(zero_width, 18, 0);
  std::string sixteen_bits = two_by_two();
  sixteen_bits[28] = 16;
  std::string huge = two_by_two();
  // A width of 2^30 at 24 bits would need rows of 3 GiB, far beyond the bytes present.
  put32(huge, 18, 1u << 30);
  for (const std::string& damaged : {compressed, truncated, zero_width, sixteen_bits, huge})
    EXPECT_FALSE(decode_bitmap(damaged));
}

}  // namespace
}  // namespace intra
