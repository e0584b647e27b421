/*
 * Checks escape_pdf_string and append_line_objects, which turns a line KODUJ has encoded into PDF
 * text objects at x 22 and a given y. One object is written for each CR-separated part of the
 * text. Then comes one object per accent overlay in use, each a 400-column row of blanks with its
 * accent byte at the flagged positions.
 */
#include "print/pdf_text_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "print/pdf_line_encoder.h"

namespace intra {
namespace {

using pdf::PdfLineState;

std::string text_object(const std::string& font, const std::string& x, const std::string& y, const std::string& text) {
  return "\n  BT\n    " + font + " Tf\n     " + x + " " + y + " Td\n (" + text + ") Tj\n  ET";
}

std::string accents(std::initializer_list<int> positions, char accent) {
  std::string row(400, ' ');
  for (int each : positions) row[each - 1] = accent;
  return row;
}

// KODUJ runs first because it sets the font and overlays in state, which append_line_objects
// reads; 820 is the default y.
std::string objects_of(const std::string& line, PdfLineState& state, int y = 820) {
  std::string content;
  pdf::append_line_objects(content, pdf::KODUJ(line, state), state, 22, y);
  return content;
}

TEST(PdfTextObjects, BackslashAndParenthesesAreEscaped) {
  EXPECT_EQ(pdf::escape_pdf_string("a(b)c\\d"), "a\\(b\\)c\\\\d");
  EXPECT_EQ(pdf::escape_pdf_string("(((\\"), "\\(\\(\\(\\\\");
  // Built with an explicit length so the NUL byte is kept; bytes other than backslash and
  // parentheses pass unchanged.
  EXPECT_EQ(pdf::escape_pdf_string(std::string("\0\xff\x1b", 3)), std::string("\0\xff\x1b", 3));
  PdfLineState state;
  EXPECT_EQ(objects_of("Suma (netto", state), text_object("/F2 8", "22", "820", "Suma \\(netto"));
}

TEST(PdfTextObjects, ACarriageReturnOverprintsFromTheLineStart) {
  PdfLineState state;
  EXPECT_EQ(objects_of("Razem\r_____", state, 807),
            text_object("/F2 8", "22", "807", "Razem") + text_object("/F2 8", "22", "807", "_____"));
  EXPECT_EQ(objects_of("a\rb\rc", state, 807), text_object("/F2 8", "22", "807", "a") +
                                                   text_object("/F2 8", "22", "807", "b") +
                                                   text_object("/F2 8", "22", "807", "c"));
  EXPECT_EQ(objects_of("x\r", state, 807),
            text_object("/F2 8", "22", "807", "x") + text_object("/F2 8", "22", "807", ""));
}

TEST(PdfTextObjects, EachOverlayInUseFollowsInItsOrderAndPlace) {
  PdfLineState state;
  // Ż ą Ć ż ó: capital dot, ogonek, capital acute, small dot, small acute
  const std::string content = objects_of("\xbd\xa5\x8f\xbe\xa2", state, 53);
  // Overlays follow in the order O_GORA, S_GORA, O_DOL, K_GORA, K_DOL. The two capital marks sit
  // one unit higher (54), and the ogonek sits 1.5 to the right (23.5).
  EXPECT_EQ(content, text_object("/F2 8", "22", "53", "ZaCzo") +
                         text_object("/F2 8", "22", "54", accents({3}, '\xc2')) +
                         text_object("/F2 8", "22", "53", accents({5}, '\xc2')) +
                         text_object("/F2 8", "23.5", "53", accents({2}, '\xce')) +
                         text_object("/F2 8", "22", "54", accents({1}, '\xc7')) +
                         text_object("/F2 8", "22", "53", accents({4}, '\xc7')));
  // After the ESC 3 code, both the line and its accent use /F1 16.
  EXPECT_EQ(objects_of("\x1b" "3 \xa2", state), text_object("/F1 16", "22", "820", "o") +
                                                    text_object("/F1 16", "22", "820", accents({1}, '\xc2')));
}

}  // namespace
}  // namespace intra
