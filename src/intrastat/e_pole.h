#pragma once
// E_POLE: a new value for a field of the current work area that keeps the
// field's present content when the new value is empty (blank text, 0,
// an empty date, false), so a line without a commodity code never wipes
// the code an earlier line of the same item brought.
#include <string_view>

#include "runtime/value.h"

namespace intra {

Value E_POLE(std::string_view field, const Value& value);

}  // namespace intra
