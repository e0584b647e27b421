/*
 * Reads and writes fields of the selected area's current record: zeroes a discount's figures, then
 * says whether the record counts.
 */
#include "intrastat/counted_position.h"

#include "storage/table_operations.h"

namespace intra {

bool counted_position() {
  if (FIELDGET("INDEKS").text().find("RABAT") != std::string::npos) {
    FIELDPUT("ILOSC", Value(0));
    FIELDPUT("WARTOSC", Value(0));
    return false;
  }
  return FIELDGET("ILOSC").number() != 0 || FIELDGET("WARTOSC").number() != 0;
}

}  // namespace intra
