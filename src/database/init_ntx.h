#pragma once
// INIT_NTX: the index rebuild run. Every index file of the working month
// and of the working directory built afresh, each table brought to its
// newest structure on the way, replacement tables prepared elsewhere taken
// in, known damage repaired (dates of the wrong century or month, untrimmed
// keys, duplicate stock records, lost document numbers), the auxiliary
// tables kept in order, and at the end every table opened for work by
// INIT_DBF.
//
//   if (!INIT_NTX()) end the program;   // the message has been shown
//
// It runs at a start after an abnormal end, on the start arguments "3" and
// "888", and when the opening finds the stock index missing. Every table is
// opened exclusively while it is worked on, so it needs the database to
// itself. It is idempotent: a second run finds nothing to convert, merge or
// take in and builds the same index files.
//
// False when a core table (as, p23, dow, dowod, slow, fa_nx, pk) could not
// be opened with 20 tries ("Plik <path> niedostepny"), when a register
// replaced by its total could not be reopened, or when the final opening
// failed; tables already rebuilt stay rebuilt. The contractor registers,
// fa_N and prawa are skipped without a message when busy.
#include <functional>

namespace intra {

bool INIT_NTX();

// The run with the final opening given: INIT_NTX is this with INIT_DBF.
bool run_index_rebuild(const std::function<bool()>& open_tables);

}  // namespace intra
