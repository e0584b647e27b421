#pragma once
// A Windows bitmap file (.bmp) as the image lines of a print file name it.
// LoadFile accepts a file only when it can be read, starts with "BM" and
// the size field of its header (bytes 2 to 5, little-endian) equals the
// file's size; anything else leaves the object empty, and the image is
// then skipped. The pixels are decoded only when a device draws it
// (bitmap_pixels.h).
#include <string>
#include <string_view>

namespace intra {

class BitmapFile {
 public:
  // `name` is a DOS name read through the run's file system.
  bool LoadFile(std::string_view name);
  // Accepts the bytes of a whole file by the same rule.
  bool load_bytes(std::string bytes);

  bool loaded() const { return !bytes_.empty(); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace intra
