#pragma once
// The declaration header table intra\intra.dbf: one header, in its first
// record, kept between runs. Work area 90, alias "intra", always opened
// exclusively (one station declares at a time; the header needs no lock).
#include <string>

namespace intra {

inline constexpr char kHeaderTable[] = "intra\\intra";
inline constexpr int kHeaderArea = 90;

// The field list TWORZ takes: EMAIL, NRWLASNY, MM, NR_ZG, RR, NR_WER, TYP,
// RODZAJ, KOD_UC, NODB, UODB, KODB, MODB, TEL, NIP, REGON, RD, KIER,
// WYP_NAZ, WYP_TEL, WYP_FAX, WYP_EMAIL, X.
std::string header_table_structure();

// Selects area 90 and opens the header table there, creating it when it
// is missing and rebuilding it to the current fields (records kept, through
// xxx.dbf in the working directory) when the start argument begins with
// "3", KIER is missing or NRWLASNY is narrower than 13. Afterwards the
// table stands on its header record, appended blank when there was none.
// False after "Plik intra\intra niedostepny" when it stayed busy for 20
// tries, before or after the rebuild.
bool open_header_table();

}  // namespace intra
