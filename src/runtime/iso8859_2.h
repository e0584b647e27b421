#pragma once
// Code page 852 <-> ISO-8859-2, byte for byte. The program's text is code
// page 852; the IST declaration file is ISO-8859-2, the encoding the
// customs authority reads. Both hold the Polish letters, at other bytes.
// ASCII and the control bytes are the same in both; a byte whose character
// the other code page lacks (box drawing, for one) becomes "?", so a text
// keeps its length and every offset into it stays valid.
//
// The tables are built once from the system's iconv; without its code page
// 852 converter the functions throw std::runtime_error saying so.
#include <string>
#include <string_view>

namespace intra {

std::string cp852_to_iso8859_2(std::string_view text);
std::string iso8859_2_to_cp852(std::string_view text);
// The same in place.
void iso8859_2_to_cp852(char* bytes, std::size_t size);

}  // namespace intra
