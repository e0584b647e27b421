// The fields of a declaration item and the collection's file names.
#include "intrastat/item_table.h"

#include "storage/table_operations.h"

#include "screen/text_helpers.h"

namespace intra {

std::vector<FieldSpec> item_structure() {
  // OP (N 6,2) keeps two decimals and WAGA (N 12,3) three. All other numeric fields are whole
  // numbers.
  return {
      {"MAG", 'C', 1, 0},        {"INDEKS", 'C', 8, 0},     {"NAZWA", 'C', 30, 0},     {"KODTOWARU", 'C', 8, 0},
      {"MASA", 'N', 10, 0},      {"ILOSC", 'N', 10, 0},     {"WARTOSC", 'N', 10, 0},    {"KODKRAJU_W", 'C', 2, 0},
      {"KODKRAJU_P", 'C', 2, 0}, {"KODRODZ_TR", 'C', 2, 0}, {"OP", 'N', 6, 2},         {"WAGA", 'N', 12, 3},
      {"WAGA_OPA", 'C', 1, 0},
  };
}

std::vector<FieldSpec> work_structure() {
  std::vector<FieldSpec> fields = item_structure();
  // ID_KONTR goes last, so every item field keeps the same position in both structures.
  fields.push_back({"ID_KONTR", 'C', 20, 0});
  return fields;
}

std::string item_work_table(long station) { return "rob\\euro" + STR2(station); }

std::string item_work_key(const std::string& declaration_type, DeclarationRules rules) {
  // Since 2022 the key ignores declaration_type, so arrivals and dispatches are keyed alike.
  if (rules == DeclarationRules::From2022) return "mag+indeks+kodkraju_w+kodkraju_p+id_kontr";
  // An empty type, or one not starting with 'W', falls to the origin-country key.
  return !declaration_type.empty() && declaration_type[0] == 'W' ? "mag+indeks+kodkraju_w" : "mag+indeks+kodkraju_p";
}

bool older_item_structure() {
  // A missing WAGA_OPA alone marks the table as older. Otherwise only the widths of the three
  // figure fields decide.
  if (FIELDPOS("WAGA_OPA") == 0) return true;
  for (const FieldSpec& field : AFIELDS()) {
    if ((field.name == "MASA" || field.name == "ILOSC" || field.name == "WARTOSC") && field.width < 10) return true;
  }
  return false;
}

}  // namespace intra
