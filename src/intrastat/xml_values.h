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
// converted to ISO-8859-2, with &, <, > and " as &amp; &lt; &gt; &quot;,
// and no character XML 1.0 does not allow: of the control bytes 0x00 to
// 0x1F, tab, line feed and carriage return become a blank (what a parser
// makes of them in an attribute, and a line end would break the layout),
// every other one is dropped. A text without control bytes is unchanged.
std::string attribute_value(std::string_view cp852_text);

// Whether the text holds a control byte (0x00 to 0x1F), which
// attribute_value leaves out of the file: the writer names the record.
bool has_control_bytes(std::string_view text);

}  // namespace intra::ist
