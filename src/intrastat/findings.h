#pragma once
// The findings over a declaration that a run looks at before it files it:
// a blocking finding keeps the file from being written (the run without
// the screen ends with exit code 3). The checks themselves are added with
// the checklist; until then there are none.
#include <string>
#include <vector>

#include "intrastat/declaration.h"

namespace intra {

struct Finding {
  std::string message;  // short Polish text without diacritics
  bool blocking = false;
};

std::vector<Finding> declaration_findings(const Declaration& declaration);

}  // namespace intra
