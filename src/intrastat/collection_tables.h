#pragma once
// The tables the collection of goods lines opens for itself, each in its
// work area, and the failures it reports. Every step gives the empty text
// when the table is open, else the message the collection shows ("Brak
// pliku ..." for a missing table, "Problem z otwarciem ..." for one that
// stays busy); the selected work area is left to the caller.
#include <string>

#include "intrastat/declaration.h"

namespace intra {

inline constexpr int kItemMemoryArea = 91;
inline constexpr int kWorkTableArea = 92;
inline constexpr int kMassFreeArea = 93;
inline constexpr int kTariffArea = 94;
inline constexpr int kOtherLinesArea = 105;
inline constexpr int kOtherHeadersArea = 106;
// The working month's document tables, as the start-up opened them.
inline constexpr int kLinesArea = 5;
inline constexpr int kHeadersArea = 6;

// Area 91: the product code memory intra\euro_as, created when missing,
// upgraded when it lacks WAGA_OPA or its figures are narrower than N 10,0
// (older_item_structure), exclusive, indexed on "mag+indeks".
std::string open_item_memory();
// For a run that writes nothing (a check): the memory as it is, exclusive
// and indexed, neither created nor upgraded; a missing one is left closed
// (no codes remembered).
std::string open_item_memory_to_read();

// Area 92: the station's work table rob\euro<NN> (work_structure), created
// empty, exclusive under "euro", indexed by the declaration type's key
// under the period's rules.
std::string open_work_table(long station, const std::string& declaration_type, DeclarationRules rules);

// Area 93 or 94: a reference code list (no extension), exclusive with its
// index built anew, else shared with the index an earlier run built.
std::string open_reference_list(int area_number, const std::string& file, const std::string& alias,
                                const std::string& key);

// Areas 106 and 105: the document headers and lines of another month
// directory `month` (e.g. "24\05"), shared; the headers controlled by their
// first index. Leaves DBF, NTX1 and NTX2 naming the files.
std::string open_other_month(const std::string& month);

}  // namespace intra
