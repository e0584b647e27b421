#pragma once
// The attribute values of the IST declaration file as the file needs them:
// trimmed, whole numbers right-aligned in a fixed number of positions, and
// every text turned from code page 852 (tables, forms) into ISO-8859-2 (what
// the file's first line declares) with the markup characters written as
// entities, so no value can break the file whatever the company name holds.
#include <string>
#include <string_view>

namespace intra::ist {

std::string trim_all(std::string_view text);
std::string trim_right(std::string_view text);
std::string trim_left(std::string_view text);

// The whole number right-aligned in `positions` characters; a number that
// needs more becomes that many asterisks (the 10 000th position's PozId
// in 4 positions is "****").
std::string in_positions(double number, int positions);

// The whole number without blanks ("-120", "7").
std::string whole_number(double number);

// A text value ready to stand between the double quotes of an attribute:
// converted to ISO-8859-2, with &, <, > and " as &amp; &lt; &gt; &quot;.
std::string attribute_value(std::string_view cp852_text);

}  // namespace intra::ist
