#pragma once
// The declaration item: the fields shared by the station's item work table
// rob\euro<NN>, the product code memory intra\euro_as and the declaration
// tables the grouping writes, and the names of the collection's files.
#include <string>
#include <vector>

#include "intrastat/declaration.h"
#include "storage/table.h"

namespace intra {

// MAG, INDEKS, NAZWA, KODTOWARU, MASA, ILOSC, WARTOSC, KODKRAJU_W,
// KODKRAJU_P, KODRODZ_TR, OP, WAGA, WAGA_OPA, in this order. MASA, ILOSC
// and WARTOSC are N 10,0: the room the IST file gives these figures.
std::vector<FieldSpec> item_structure();
// The item work table's and the declaration tables' fields: the item's
// and, at the end, ID_KONTR C 20, the partner's VAT id (dispatches since
// 2022; blank otherwise). The product code memory keeps item_structure.
// Tables are matched by field name when merged, so a declaration table of
// the older structure still merges (its positions without an id).
std::vector<FieldSpec> work_structure();

// Whether a table of the item structure (the selected area) is older than
// the present one: without WAGA_OPA, or with MASA, ILOSC or WARTOSC
// narrower than 10.
bool older_item_structure();

// The product code memory, one for all stations (no extension).
inline constexpr const char kItemMemory[] = "intra\\euro_as";
inline constexpr const char kItemMemoryKey[] = "mag+indeks";
// The reference code lists (no extension) and their key fields.
inline constexpr const char kMassFreeList[] = "intra\\kody_cn";
inline constexpr const char kTariffList[] = "intra\\isztar";

// The station's item work table rob\euro<NN> (no extension).
std::string item_work_table(long station);
// Its key. Classic: by partner country for dispatches ("W"), by origin
// otherwise. Since 2022 an item is one product with one partner country,
// one origin and one partner VAT id (blank for arrivals), both types.
std::string item_work_key(const std::string& declaration_type, DeclarationRules rules = DeclarationRules::Classic);

}  // namespace intra
