/*
 * Maps each catalogue table to its index files and key texts, builds them in the selected work
 * area and attaches them in order, the first controlling. The stock table as always gets HH\as on
 * kStockKey, then optional indexes whose keys follow its fields, company names and marker files,
 * numbered from as2 in a fixed order. Building as makes the one-off field copies first, then
 * HH\as, then the optional ones, and attaches them all. Attaching without building rebuilds the
 * list from the files that exist, taking their keys by position from the current conditions.
 */
#include "database/index_catalogue.h"

#include <algorithm>

#include "runtime/ascii_case.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// Field names are compared in ASCII upper case on both sides.
bool has_field(const std::vector<FieldSpec>& fields, std::string_view name) {
  const std::string wanted = upper_ascii(name);
  return std::any_of(fields.begin(), fields.end(),
                     [&](const FieldSpec& f) { return upper_ascii(f.name) == wanted; });
}

// Which of the optional stock indexes a table gets; the copies made before
// building follow the same choice.
enum class GroupIndex { None, Sur, Group, Price };

// The first match wins: SUR before group before price. Only the price index needs no field.
// Example: SUR.TXT with no SUR field, AS_GRUPA.TXT and a T_W_O_K field gives Group.
GroupIndex group_index_of(const StructureConditions& c, const std::vector<FieldSpec>& fields) {
  if (c.marker("SUR.TXT") && has_field(fields, "SUR")) return GroupIndex::Sur;
  if (c.marker("AS_GRUPA.TXT") && has_field(fields, "T_W_O_K")) return GroupIndex::Group;
  if (c.marker("AS_CENA.TXT")) return GroupIndex::Price;
  return GroupIndex::None;
}

// The listed companies or GRETOLA.TXT put mag inside the descending key; KOD13.PIC appends mag and
// indeks after the descending barcode.
std::string barcode_key(const StructureConditions& c) {
  const bool by_company = c.name1_has("GRETOLA") || c.name12_has("TRIVONA") || c.name12_has("MIROSAN") ||
                          c.name12_has("KOBRAN") || c.name12_has("ZINGOR") || c.name12_has("PLUTEXA") ||
                          c.name123_has("FELSANO") || c.marker("GRETOLA.TXT");
  if (by_company) return "DESCEND(kod13+mag)";
  if (c.marker("KOD13.PIC")) return "DESCEND(kod13)+mag+indeks";
  return "DESCEND(kod13)";
}

// None yields an empty key; optional_stock_indexes never asks for it.
std::string group_key(GroupIndex group, const StructureConditions& c) {
  switch (group) {
    case GroupIndex::Sur:
      return c.marker("SUR_MAG.TXT") ? "sur+mag+indeks" : "mag+sur+DTOS(data_pz)+STR(RECNO(),6)";
    case GroupIndex::Group:
      return c.marker("ORVIKA.TXT") ? "t_w_o_k+nazwa+mag+indeks" : "t_w_o_k+mag+indeks";
    case GroupIndex::Price:
      return "mag+STR(cena2,7,2)";
    case GroupIndex::None:
      break;
  }
  return "";
}

bool same_table(std::string_view a, std::string_view b) { return upper_ascii(a) == upper_ascii(b); }

// Copies one field into another in every record of the selected area (in
// record order, so the copy never moves a record under the walk), then
// erases the marker that asked for it: the copy is made once.
bool copy_field_once(std::string_view from, std::string_view to, std::string_view marker) {
  // Focus 0 is natural record order; the order in force before is restored after the commit.
  const int before = ORDSETFOCUS(0);
  const bool ok = DBEVAL([&] { FIELDPUT(to, FIELDGET(from)); });
  DBCOMMIT();
  ORDSETFOCUS(before);
  // The marker is erased only when the whole walk succeeded; otherwise it stays and the copy is
  // asked for again at the next build.
  if (ok) file_system().remove(marker);
  return ok;
}

bool copies_before_stock_indexes(const StructureConditions& c) {
  const std::vector<FieldSpec> fields = AFIELDS();
  bool ok = true;
  if (has_field(fields, "KOD13") && c.marker("KOD13REP.TXT") && has_field(fields, "KOD13DISP"))
    ok = copy_field_once("KOD13DISP", "KOD13", "kod13rep.txt") && ok;
  // The SUR copy is made only when the table gets the SUR group index with SUR_MAG.TXT, that is
  // the sur+mag+indeks key.
  if (group_index_of(c, fields) == GroupIndex::Sur && c.marker("SUR_REP.TXT") && c.marker("SUR_MAG.TXT"))
    ok = copy_field_once("INDEKS", "SUR", "sur_rep.txt") && ok;
  return ok;
}

bool attach_all(const std::vector<CatalogueIndex>& indexes) {
  // The list is cleared first, so only these files end up attached. Every add is tried even after
  // one fails.
  bool ok = ORDLISTCLEAR();
  for (const CatalogueIndex& index : indexes) ok = ORDLISTADD(index.file) && ok;
  return ok;
}

bool index_file_exists(const std::string& file) { return FILE_X(file + ".ntx"); }

}  // namespace

std::string month_file(std::string_view hh, std::string_view name) {
  return std::string(hh) + "\\" + std::string(name);
}

std::vector<CatalogueIndex> optional_stock_indexes(std::string_view hh, const StructureConditions& c,
                                                   const std::vector<FieldSpec>& fields) {
  std::vector<std::string> keys;
  if (has_field(fields, "KOD13")) keys.push_back(barcode_key(c));
  keys.push_back(c.marker("BUTY.TXT") ? "indeks+mag" : "nazwa");
  const GroupIndex group = group_index_of(c, fields);
  if (group != GroupIndex::None) keys.push_back(group_key(group, c));
  if (group == GroupIndex::Group && c.marker("AS_ATEST.TXT")) keys.push_back("atest+mag+indeks");

  std::vector<CatalogueIndex> indexes;
  // Numbers follow the order of the keys that apply. Example: with a KOD13 field, no BUTY.TXT,
  // AS_GRUPA.TXT with T_W_O_K, and AS_ATEST.TXT, the files are as2 barcode, as3 nazwa, as4
  // t_w_o_k+mag+indeks, as5 atest+mag+indeks. Without KOD13 the name index becomes as2.
  int number = 2;
  for (std::string& key : keys) indexes.push_back({month_file(hh, "as" + std::to_string(number++)), std::move(key)});
  return indexes;
}

std::vector<CatalogueIndex> catalogue_indexes(std::string_view table, std::string_view hh,
                                              const StructureConditions& c, const std::vector<FieldSpec>& fields) {
  // The alias is matched in upper case; file names keep their own spelling, so fa_N keeps its
  // capital N.
  const std::string t = upper_ascii(table);
  auto in_month = [&](std::string_view name, std::string key) {
    return CatalogueIndex{month_file(hh, name), std::move(key)};
  };
  if (t == "AS") {
    std::vector<CatalogueIndex> all{in_month("as", kStockKey)};
    for (CatalogueIndex& index : optional_stock_indexes(hh, c, fields)) all.push_back(std::move(index));
    return all;
  }
  if (t == "ZO") return {in_month("zo", "odb"), in_month("zo_nip", "regon+STR(RECNO(),4)")};
  if (t == "ZD" || t == "ZP" || t == "ZF") return {in_month(lower_ascii(t), "odb")};
  // The only index kept in the working directory, with no month prefix.
  if (t == "ZN") return {{"zn", "odb"}};
  if (t == "DOW")
    return {in_month("dow1", "rd+nrd+lp"), in_month("dow2", "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp"),
            in_month("dow3", "DTOS(data)+mag+indeks")};
  if (t == "DOWOD") {
    std::vector<CatalogueIndex> all{in_month("dowod1", "rd+nrd+STR(RECNO(),6)"),
                                    in_month("dowod2", "DTOS(data)+r_p+s_z+rd+nrd+STR(RECNO(),6)")};
    if (c.marker("KELNER.TXT")) all.push_back(in_month("dowod3", "UPPER(odbiorc1)+STR(RECNO(),5)"));
    return all;
  }
  if (t == "SLOW") return {in_month("slow", "rd")};
  if (t == "FA_N")
    return {in_month("fa_N", "rd+nrd+STR(RECNO(),6)"),
            in_month("fa_N_",
                     "kto+odb+IIF(mag<>\"0\",rd+\"-\"+nrd,SUBSTR(tresc,1,12))+STR(obwn+obma,15,2)+STR(RECNO(),6)")};
  if (t == "FA_NX") return {in_month("fa_nx", "DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)")};
  if (t == "PK") return {in_month("pk", "nrkon")};
  if (t == "P23") return {in_month("p23", "waluta")};
  // An unknown table gives no indexes; building or attaching it only clears the index list.
  return {};
}

CatalogueIndex document_buffer_index(std::string_view buffer_file, const StructureConditions& c) {
  const bool with_price = c.name1_has("QMT") || c.name12_has("TRIVONA") || c.marker("SAFIRA.TXT") ||
                          c.marker("BELITA.TXT") || c.name1_has("BUT") || c.marker("DD_CENA.TXT");
  return {std::string(buffer_file), with_price ? "mag+indeks+STR(cena,10,2)+lp" : "mag+indeks+lp"};
}

bool build_index(const CatalogueIndex& index) { return DBCREATEINDEX(index.file, index.key); }

bool build_optional_stock_indexes(std::string_view hh, const StructureConditions& c) {
  // The copies run first so the indexes built next see the copied values. The fields are read only
  // afterwards.
  bool ok = copies_before_stock_indexes(c);
  const std::vector<CatalogueIndex> optional = optional_stock_indexes(hh, c, AFIELDS());
  for (const CatalogueIndex& index : optional) ok = build_index(index) && ok;
  // HH\as is assumed built already and is put in front so that it controls.
  std::vector<CatalogueIndex> all{{month_file(hh, "as"), kStockKey}};
  all.insert(all.end(), optional.begin(), optional.end());
  return attach_all(all) && ok;
}

bool build_catalogue_indexes(std::string_view table, std::string_view hh, const StructureConditions& c) {
  if (same_table(table, "as")) {
    // A failed main index stops before the optional ones; other tables try every index.
    if (!build_index({month_file(hh, "as"), kStockKey})) return false;
    return build_optional_stock_indexes(hh, c);
  }
  const std::vector<CatalogueIndex> indexes = catalogue_indexes(table, hh, c);
  bool ok = true;
  for (const CatalogueIndex& index : indexes) ok = build_index(index) && ok;
  return attach_all(indexes) && ok;
}

std::vector<CatalogueIndex> attached_catalogue_indexes(std::string_view table, std::string_view hh,
                                                       const StructureConditions& c) {
  std::vector<CatalogueIndex> wanted;
  if (same_table(table, "as")) {
    // The optional stock indexes are attached as far as their files exist,
    // whatever the switches say now: the files were numbered when built.
    wanted.push_back({month_file(hh, "as"), kStockKey});
    const std::vector<CatalogueIndex> optional = optional_stock_indexes(hh, c, AFIELDS());
    // The walk stops at the first missing file. A key is taken by position from the current
    // optional list. Example: as2 to as4 exist but the switches now give two optional indexes, so
    // as4 gets an empty key.
    for (int n = 2; n <= 5; ++n) {
      const std::string file = month_file(hh, "as" + std::to_string(n));
      if (!index_file_exists(file)) break;
      const std::size_t at = static_cast<std::size_t>(n - 2);
      wanted.push_back({file, at < optional.size() ? optional[at].key : ""});
    }
  } else {
    for (CatalogueIndex& index : catalogue_indexes(table, hh, c)) {
      // Only zo_nip and dowod3 are skipped when their file is missing; every other file is
      // attached as listed.
      const bool optional = index.file == month_file(hh, "zo_nip") || index.file == month_file(hh, "dowod3");
      if (optional && !index_file_exists(index.file)) continue;
      wanted.push_back(std::move(index));
    }
  }
  return wanted;
}

bool attach_catalogue_indexes(std::string_view table, std::string_view hh, const StructureConditions& c) {
  return attach_all(attached_catalogue_indexes(table, hh, c));
}

}  // namespace intra
