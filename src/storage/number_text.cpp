#include "storage/number_text.h"

#include "storage/field_codec.h"

namespace intra {

bool write_number_text(double value, int width, int decimals, char* out) {
  // format_number_into writes whole numbers straight, without rounding.
  return format_number_into(value, width, decimals, out);
}

}  // namespace intra
