#include "intrastat/findings.h"

#include "intrastat/ist_xml.h"

namespace intra {

std::vector<Finding> declaration_findings(const Declaration& declaration) {
  std::vector<Finding> findings;
  // What the file cannot carry as the tables hold it: said, not blocking
  // (the control bytes are left out; a missing VAT id is the checklist's to
  // weigh).
  for (std::string& message : ist_file_findings(declaration)) findings.push_back({std::move(message), false});
  return findings;
}

}  // namespace intra
