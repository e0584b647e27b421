/*
 * Builds the content-stream text for one encoded line. The line is cut at each CR into parts, and
 * every part is drawn from the same position. Each overlay in use is then drawn as a 400-column
 * row of blanks with its accent glyph in the flagged columns. Every text passes through
 * escape_pdf_string before it goes between the parentheses.
 */
#include "print/pdf_text_objects.h"

#include <string>

namespace intra::pdf {
namespace {

// Accent glyphs of the standard encoding.
constexpr char kAcute = '\xc2';
constexpr char kOgonek = '\xce';
constexpr char kDotAccent = '\xc7';

// One text object: LF, "  BT" LF, font line, position line, text line, "  ET".
void append_text_object(std::string& content, const PdfLineState& state, std::string_view x, int y,
                        std::string_view text) {
  content += "\n  BT\n    ";
  content += state.FFONT;
  content += ' ';
  content += std::to_string(state.FONT_SIZ);
  content += " Tf\n     ";
  content += x;
  content += ' ';
  content += std::to_string(y);
  content += " Td\n (";
  content += escape_pdf_string(text);
  content += ") Tj\n  ET";
}

std::string overlay_text(const Overlay& overlay, char accent) {
  std::string text(overlay.flags.size(), ' ');
  for (std::size_t column = 0; column < overlay.flags.size(); ++column)
    if (overlay.flags[column]) text[column] = accent;
  return text;
}

}  // namespace

std::string escape_pdf_string(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char byte : text) {
    // Example: a(b) becomes a\(b\).
    if (byte == '\\' || byte == '(' || byte == ')') out += '\\';
    out += byte;
  }
  return out;
}

void append_line_objects(std::string& content, std::string_view encoded, const PdfLineState& state, int x, int y) {
  const std::string at_x = std::to_string(x);
  for (std::size_t from = 0;;) {
    const std::size_t cr = encoded.find('\r', from);
    // With no CR the rest of the line is one part. A line ending in CR also draws an empty last
    // part: "AB\r" gives "AB" and then "".
    append_text_object(content, state, at_x, y, encoded.substr(from, cr == std::string_view::npos ? cr : cr - from));
    if (cr == std::string_view::npos) break;
    from = cr + 1;
  }

  // The ogonek sits half a column's worth of points to the right.
  const std::string ogonek_x = std::to_string(x + 1) + ".5";
  struct Layer {
    const Overlay& overlay;
    char accent;
    const std::string& x;
    int y;
  };
  // Capital-letter accents sit one point above the small-letter ones. The layers are drawn in this
  // order, each one only when its overlay is used.
  const Layer layers[] = {
      {state.O_GORA, kAcute, at_x, y + 1},      {state.S_GORA, kAcute, at_x, y},
      {state.O_DOL, kOgonek, ogonek_x, y},      {state.K_GORA, kDotAccent, at_x, y + 1},
      {state.K_DOL, kDotAccent, at_x, y},
  };
  for (const Layer& layer : layers)
    if (layer.overlay.used) append_text_object(content, state, layer.x, layer.y, overlay_text(layer.overlay, layer.accent));
}

}  // namespace intra::pdf
