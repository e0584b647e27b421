#include "intrastat/findings.h"

namespace intra {

// Returns no findings for any declaration: the list is always empty.
std::vector<Finding> declaration_findings(const Declaration&) { return {}; }

}  // namespace intra
