#pragma once
// The boundary between the declaration's values and the routines that read
// them by name: the form's working values (M_TYP, M_MM, ... private
// variables of INTRASTAT), the totals M_WARTOSC and L_II, and the
// declaration table in work area 92 that XML_INTRASTAT and the merge read.
// The core never keeps its own values there; it is filled from them here
// and gives them back here.
#include <vector>

#include "intrastat/declaration.h"

namespace intra {

class WorkArea;

// The header as the working values hold it (after the form, or the stored
// header taken into them).
DeclarationHeader header_from_publics();

// M_WARTOSC := the total value, L_II := the number of counted positions.
void set_totals_publics(const Totals& totals);

// The records of a declaration table (or of any table of the item
// structure), in record order whatever index controls it, each field found by name (absent: blank or
// 0), positions numbered by the counting rule. Discount positions read with
// quantity and value 0.
std::vector<Position> positions_of_table(WorkArea& table);

// The same records as items (for grouping them again).
std::vector<Item> items_of_table(WorkArea& table);

}  // namespace intra
