#pragma once
// The Towar element of one declaration position, in either layout:
//
//   Classic (periods before 2022):
//     T1 (9)  <Towar PozId OpisTowaru [KrajPrzeznaczeniaWysylki
//             KrajPochodzenia(arrivals: the partner country)]
//     T2 (12) RodzajTransakcji [KrajPochodzenia(dispatches, when filled)]
//             KodTowarowy MasaNetto
//     T3 (12) [IloscUzupelniajacaJm]  -- WartoscFaktury /> ends the last line
//   Since 2022:
//     T1 (9)  <Towar PozId OpisTowaru [KrajPrzeznaczeniaWysylki]
//     T2 (12) RodzajTransakcji KodTowarowy KrajPochodzenia [IdKontrahenta(dispatches)]
//     T3 (12) MasaNetto [IloscUzupelniajacaJm] WartoscFaktury />
//
// Optional attributes in brackets: the partner country when not blank, the
// quantity when not 0. The values come as the table holds them (padded,
// code page 852) and are trimmed, cleaned and escaped here as every other
// attribute of the file (xml_values.h).
#include <string>
#include <vector>

#include "intrastat/rules_2022.h"

namespace intra::ist {

struct TowarValues {
  double number = 0;         // running number of the written position (PozId)
  std::string description;   // NAZWA
  std::string partner;       // KODKRAJU_W
  std::string origin;        // KODKRAJU_P
  std::string code;          // KODTOWARU
  std::string partner_id;    // ID_KONTR (dispatches since 2022)
  double mass = 0, quantity = 0, value = 0;  // MASA, ILOSC, WARTOSC
};

// The element's lines, without line ends.
std::vector<std::string> towar_lines(rules::Rules rules, bool arrivals, const TowarValues& position);

}  // namespace intra::ist
