#pragma once
// NOWE_DD: the workstation's document buffer re-created empty. A document
// left unfinished at this workstation is discarded here, at its next start.
//
//   if (!NOWE_DD()) ...   // "Plik rob\d01 niedostepny" has been shown
//
// Area 4 is closed; the buffer is rob\d<NN> (c:\rob\d<NN> with the marker
// file C:\ROB.TXT, the directory C:\ROB made when missing), <NN> =
// STR2(STACJA). Its .ntx and .dbf are erased, the table created from its
// field list, opened exclusively (20 tries) as `dd` in area 4, its index
// built and attached, the buffer put in record order (no controlling index)
// and a relation set from it into `as` on "mag+indeks" (when `as` is open).
// Area 4 is left selected.
#include <string>

namespace intra {

// The buffer's file name without extension for the current STACJA.
std::string document_buffer_file();

bool NOWE_DD();

}  // namespace intra
