#include "print/pdf_line_reader.h"

#include <algorithm>

namespace intra::pdf {

PdfInput::PdfInput(File& file) : file_(file), size_(file.size().value_or(0)) {}

std::string FREADLINE(PdfInput& handle) {
  if (handle.at_end()) return {};
  // Two bytes beyond the widest line, so that the line end of a line of
  // exactly 400 bytes is seen together with it.
  std::string piece(kLineBytes + 2, '\0');
  const long long got = handle.file_.read_at(handle.position_, piece.data(), piece.size());
  if (got <= 0) {
    handle.position_ = handle.size_;
    return {};
  }
  piece.resize(static_cast<std::size_t>(std::min<long long>(got, static_cast<long long>(handle.size_ - handle.position_))));

  // A CR LF ends the line even when a lone CR comes before it: that CR
  // overprints the line from its start. Without a CR LF, a lone CR ends it.
  const std::size_t crlf = piece.find("\r\n");
  if (crlf != std::string::npos && crlf <= kLineBytes) {
    handle.position_ += crlf + 2;
    piece.resize(crlf);
    return piece;
  }
  const std::size_t cr = piece.find('\r');
  if (cr != std::string::npos && cr <= kLineBytes) {
    handle.position_ += cr + 1;
    piece.resize(cr);
    return piece;
  }
  piece.resize(std::min(piece.size(), kLineBytes));
  handle.position_ += piece.size();
  return piece;
}

}  // namespace intra::pdf
