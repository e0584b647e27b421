#pragma once
// The declaration header form: every label, field, picture and leaving
// check at its place on the 80 x 25 screen, with the single lines on rows
// 1, 6 and 15 and in columns 28 and 56 from row 2 to row 5. The fields are
// the working values of header_values.h.
#include "screen/console.h"

namespace intra {

// Clears the screen in the default colours, draws the form with every
// field showing its value and reads it with the cursor on. Returns the
// last key (27 when the form was left with Esc).
int read_header_form(Console& con = console());

}  // namespace intra
