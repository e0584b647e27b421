#pragma once
// The document-kind filter as typed on the header form ("FV WZ;PA.") turned
// into the comma-separated list the collection matches kinds against
// ("FV,WZ,PA,"): trailing blanks dropped, every blank ; . / ' \ | made a
// comma; a blank filter becomes the empty text (every kind accepted).
#include <string>
#include <string_view>

namespace intra {

std::string normalised_document_kinds(std::string_view typed);

}  // namespace intra
