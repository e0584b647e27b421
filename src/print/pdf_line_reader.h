#pragma once
// The PDF writer's own line reader (the system's FREADLINE of the PDF
// module; the table library's FREADLINE of database/text_lines.h is a
// different routine). It reads the print file in pieces of at most 400
// bytes, the widest line a PDF page takes:
//
//   pdf::PdfInput input(*file);
//   while (!input.at_end()) draw(pdf::FREADLINE(input));
//
// A line ends at the first CR LF within its 400 bytes, a lone CR before
// it staying in the line (the text after it overprints the line); without
// a CR LF it ends at a lone CR. A line of more than 400 bytes
// comes back in 400-byte pieces, and a last line without a line end comes
// back whole, so no text of the file is left out of the PDF. Every call
// that is not at the end moves forward, so a reading loop always ends; a
// read error counts as the end of the file.
#include <cstdint>
#include <string>

#include "storage/file_system.h"

namespace intra::pdf {

// The widest line: the number of bytes a line of the PDF holds, and the
// length of its accent overlays.
inline constexpr std::size_t kLineBytes = 400;

// The file being converted and the position of the next line; the size is
// the one the file had when the conversion began.
class PdfInput {
 public:
  explicit PdfInput(File& file);

  bool at_end() const { return position_ >= size_; }
  std::uint64_t position() const { return position_; }
  std::uint64_t size() const { return size_; }

 private:
  friend std::string FREADLINE(PdfInput& handle);

  File& file_;
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
};

// The next line without its line end; "" at the end of the file.
std::string FREADLINE(PdfInput& handle);

}  // namespace intra::pdf
