/*
 * Cuts the trailing blanks first, so only inner and leading separators become commas: "FV WZ "
 * gives "FV,WZ" and " PA" gives ",PA".
 */
#include "intrastat/document_kind_filter.h"

namespace intra {

std::string normalised_document_kinds(std::string_view typed) {
  const std::size_t end = typed.find_last_not_of(' ');
  if (end == std::string_view::npos) return "";
  std::string list(typed.substr(0, end + 1));
  for (char& c : list)
    if (std::string_view(" ;./'\\|").find(c) != std::string_view::npos) c = ',';
  return list;
}

}  // namespace intra
