#pragma once
// The index files of the database and their keys. A key text is stored in
// the index file and evaluated by every program that opens it, so the
// texts below are part of the shared file format and must stay byte for
// byte as they are.
//
//   DBSELECTAREA(5);                       // dow open exclusively
//   StructureConditions c;
//   c.set_company(company_names_of_firma());
//   if (!build_catalogue_indexes("dow", HH, c)) return false;   // dow1..dow3, attached
//
// Tables are named by their catalogue alias in any case ("as", "zo",
// "fa_N", ...). Month tables' index files live in the month directory HH;
// zn's in the working directory. Paths are without extension.
#include <string>
#include <string_view>
#include <vector>

#include "database/structure_conditions.h"
#include "storage/table.h"

namespace intra {

struct CatalogueIndex {
  std::string file;  // e.g. "24\05\dow1"
  std::string key;   // the key text as stored in the file
  friend bool operator==(const CatalogueIndex&, const CatalogueIndex&) = default;
};

// The stock table's main index key; also the relation key from the document
// buffer into `as`.
inline constexpr char kStockKey[] = "mag+indeks";

// Month path: "24\05" + "\" + "as".
std::string month_file(std::string_view hh, std::string_view name);

// Every index of a table in the order it is attached (the first controls).
// For `as` that is HH\as followed by the optional indexes its fields and
// the switches give; `fields` are the table's fields (only `as` asks).
// Empty for a table without catalogue indexes.
std::vector<CatalogueIndex> catalogue_indexes(std::string_view table, std::string_view hh,
                                              const StructureConditions& c,
                                              const std::vector<FieldSpec>& fields = {});

// The optional stock indexes, numbered as2, as3, ... in the order barcode,
// name, group, certificate, each only when its condition holds.
std::vector<CatalogueIndex> optional_stock_indexes(std::string_view hh, const StructureConditions& c,
                                                   const std::vector<FieldSpec>& fields);

// The document buffer's index: the buffer's own file name with its key.
CatalogueIndex document_buffer_index(std::string_view buffer_file, const StructureConditions& c);

// Builds every catalogue index of the table open exclusively in the
// selected area and attaches them all, the first controlling. For `as`
// the one-off copies KOD13DISP -> KOD13 (marker KOD13REP.TXT) and
// INDEKS -> SUR (marker SUR_REP.TXT) are made before the indexes they
// feed, and their markers erased. False when an index could not be built
// (the run's error handler has been told).
bool build_catalogue_indexes(std::string_view table, std::string_view hh, const StructureConditions& c);

// Builds only the optional stock indexes of `as` (open exclusively in the
// selected area, HH\as already built), with the copies above, then
// attaches HH\as and all of them.
bool build_optional_stock_indexes(std::string_view hh, const StructureConditions& c);

// Builds one index in the selected area; it is left the only open one.
bool build_index(const CatalogueIndex& index);

// The index files attach_catalogue_indexes attaches, in order, each with
// the key the catalogue gives it: for as2..as5 the optional stock indexes
// the switches and the fields of the table open in the selected area give
// (an empty key for a file beyond them: it was numbered when built).
std::vector<CatalogueIndex> attached_catalogue_indexes(std::string_view table, std::string_view hh,
                                                       const StructureConditions& c);

// Attaches the table's index files to the selected area as the start-up
// opens them: the list cleared, then every catalogue file in order; the
// optional ones (as2..as5 as far as they exist in that order, zo_nip,
// dowod3 with KELNER.TXT) only when their file exists. The first controls.
bool attach_catalogue_indexes(std::string_view table, std::string_view hh, const StructureConditions& c);

}  // namespace intra
