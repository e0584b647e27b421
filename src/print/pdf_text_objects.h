#pragma once
// The text objects that draw one encoded line on a PDF page: the line in
// its font at (x, y), and over it one object per accent overlay in use,
// each a row of 400 columns holding the accent where it is flagged:
//
//   std::string content;
//   pdf::append_line_objects(content, pdf::KODUJ(line, state), state, 22, 820);
//
// A CR in the line overprints, as on a printer: each part of the line
// between CRs is drawn from the same x and y. Every text between "(" and
// ")" has its "\", "(" and ")" written after a backslash, so no line can
// end a string early or leave one open.
#include <string>
#include <string_view>

#include "print/pdf_line_encoder.h"

namespace intra::pdf {

// The bytes of a PDF literal string's contents for `text`.
std::string escape_pdf_string(std::string_view text);

void append_line_objects(std::string& content, std::string_view encoded, const PdfLineState& state, int x, int y);

}  // namespace intra::pdf
