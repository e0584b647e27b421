/*
 * Tests on the start argument, kept as WWW, together with the normalisation MAIN stores: an
 * argument beginning with "cd" becomes exactly "CD". The rebuild tests compare prefixes only,
 * while is_month_argument demands the exact mm.yy shape.
 */
#include "main/start_argument.h"

namespace intra {

// substr never reads past the end of www, so a short argument such as "3" tested against "888"
// simply compares unequal.
bool argument_begins_with(std::string_view www, std::string_view prefix) {
  return www.substr(0, prefix.size()) == prefix;
}

std::string start_argument_value(std::optional<std::string_view> argument) {
  if (!argument) return "";
  if (argument_begins_with(*argument, "cd")) return "CD";
  return std::string(*argument);
}

bool is_no_rebuild_argument(std::string_view www) {
  return argument_begins_with(www, "CD") || argument_begins_with(www, "cd");
}

bool is_rebuild_argument(std::string_view www) { return argument_begins_with(www, "3"); }

bool is_index_rebuild_argument(std::string_view www) { return argument_begins_with(www, "888"); }

// The month is the first two digits read as a number, and only an upper bound applies. The year
// digits are checked only for being digits.
bool is_month_argument(std::string_view www) {
  if (www.size() != 5 || www[2] != '.') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u})
    if (www[i] < '0' || www[i] > '9') return false;
  const int month = (www[0] - '0') * 10 + (www[1] - '0');
  return month < 13;
}

}  // namespace intra
