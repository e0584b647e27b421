#pragma once
// The pass over the declared month's document lines that accumulates the
// declaration items: which lines count (not discount lines, not empty, the
// declared direction, the document-kind and contractor-direction filters,
// a known contractor kind) and what each adds to the item of its product
// and country in the work table.
//
// Tables, in their work areas: the lines and headers given, the stock table
// (2, indexed on store and product), the contractor tables of kinds O, D, P
// and F (3, 103, 104, 203, indexed on the contractor code; an area not in
// use finds nobody), the work table (92) and the product code memory (91).
// Field positions are looked up once, so the pass costs the table reads and
// nothing more per line.
#include <string>

#include "intrastat/declaration.h"

namespace intra {

class WorkArea;

struct LineFilters {
  bool dispatches = true;  // type "W": sales lines; otherwise purchases ("P")
  std::string kinds;       // "FV,WZ" or empty: every kind
  std::string direction;   // 3 characters, blank: every contractor
  // Classic: one item per product and country (the partner's for
  // dispatches, the origin for arrivals; origin blank for dispatches), the
  // last line deciding the stored countries. Since 2022: one item per
  // product, partner country, origin and (dispatches) partner VAT id, the
  // values of rules_2022.h.
  DeclarationRules rules = DeclarationRules::Classic;
};

// True when the document kind passes the filter: an empty filter passes
// every kind; else ",kind," (kind without trailing blanks) must occur in
// "," + filter + ",".
bool kind_accepted(const std::string& kind, const std::string& filter);

// Runs the pass over `lines` from its first record in its current order;
// `headers` is searched by document kind and number on its controlling
// index. The selected work area is the work table afterwards.
void collect_lines(WorkArea& lines, WorkArea& headers, const LineFilters& filters);

}  // namespace intra
