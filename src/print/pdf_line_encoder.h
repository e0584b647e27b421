#pragma once
// KODUJ: one print-file line as it goes into the PDF. The PDF's fonts use
// the standard Latin encoding, which has no Polish letters, so a Polish
// letter becomes its base letter and its accent is flagged in one of five
// overlays, drawn over the line afterwards; Ł and ł (also written as L or
// l, backspace, "/") and the box-drawing line have glyphs of their own.
// Printer codes at the start of a line choose its font (16 points for the
// large-print codes, 8 for the small-print ones), and the font in force at
// the end of a line is where the next line starts:
//
//   pdf::PdfLineState state;                 // one per conversion
//   std::string text = pdf::KODUJ(line, state);
//   // state.FFONT, state.FONT_SIZ: the line's font; state.O_GORA ... : its accents
//
// Overlay positions are the columns of the encoded text: bytes taken out
// (codes, overstrikes, guillemets) take no column, and a CR starts the
// columns again from 0, because the text after it is drawn over the line
// from its beginning.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "print/pdf_line_reader.h"

namespace intra::pdf {

// The accent of one kind over the columns of a line.
struct Overlay {
  std::array<bool, kLineBytes> flags{};
  bool used = false;

  // Columns beyond the overlay's length are not drawn.
  void set(std::size_t column);
  void clear();
};

inline constexpr int kLargeSize = 16;
inline constexpr int kSmallSize = 8;

// The line font state and the overlays of one conversion.
struct PdfLineState {
  int FONT_SIZ = kSmallSize;    // the size the current line is drawn in
  std::string FFONT = "/F1";    // its font: "/F1" with 16, "/F2" with 8
  int FONT_POP = kSmallSize;    // the size after the line's leading codes
  int FONT_NAS = kSmallSize;    // the size at the end of the previous line
  int ODSTEP = 13;              // points from one line to the next
  Overlay O_GORA;  // capital acute
  Overlay S_GORA;  // small acute
  Overlay O_DOL;   // ogonek
  Overlay K_GORA;  // capital dot
  Overlay K_DOL;   // small dot

  void clear_overlays();
};

std::string KODUJ(std::string_view line, PdfLineState& state);

}  // namespace intra::pdf
