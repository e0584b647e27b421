#pragma once
// The pixels of a loaded bitmap file, for a device that draws it: the
// uncompressed Windows formats with 1, 4, 8 (palette), 24 or 32 bits per
// pixel, bottom-up or top-down. Anything else, or a file whose pixel data
// does not fit in it, gives nothing and the image is skipped.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace intra {

struct BitmapPixels {
  int width = 0;
  int height = 0;
  // Row by row from the top, 0xAARRGGBB with alpha 0xFF.
  std::vector<std::uint32_t> argb;
};

std::optional<BitmapPixels> decode_bitmap(const std::string& file_bytes);

}  // namespace intra
