#pragma once
// The small record the key-expression fuzz target evaluates its key texts
// on, shared with the writer of its seeds: one field of every form a table
// of the shared database holds, under the table's alias AS.
//
// Input layout of key_expression_fuzz: the key text up to the first NUL
// byte (a stored key text never holds one), then the bytes of two records
// of kKeyRecordLength bytes each (cut short or missing: padded with
// blanks).
#include <string>
#include <vector>

#include "storage/dbf_header.h"

namespace intra::fuzz {

inline constexpr const char* kKeyAlias = "AS";

inline std::vector<FieldDescriptor> key_record_fields() {
  std::vector<FieldDescriptor> fields = {
      {"MAG", 'C', 1, 0, 0},   {"INDEKS", 'C', 8, 0, 0}, {"NAZWA", 'C', 12, 0, 0}, {"ILOSC", 'N', 10, 2, 0},
      {"CENA", 'N', 8, 0, 0},  {"DATA", 'D', 8, 0, 0},   {"OK", 'L', 1, 0, 0},     {"NR", 'I', 4, 0, 0},
      {"WAGA", 'B', 8, 0, 0},  {"DZIEN", 'D', 3, 0, 0},
  };
  int offset = 1;  // after the deletion flag
  for (FieldDescriptor& f : fields) {
    f.offset = offset;
    offset += f.width;
  }
  return fields;
}

inline constexpr std::size_t kKeyRecordLength = 1 + 1 + 8 + 12 + 10 + 8 + 8 + 1 + 4 + 8 + 3;

}  // namespace intra::fuzz
