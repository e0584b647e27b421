#pragma once
// Replacement tables prepared elsewhere and taken in by the rebuild run:
// the notebook transfer NOTE\<name>.dbf and the prepared copy <name>_.DBF
// beside a month table. Each is consumed when taken in (erased or renamed),
// so a second run finds nothing to take.
#include <string>
#include <string_view>

namespace intra {

// ZMIEN_ZBIOR(dir, name): when dir\name_.DBF exists it becomes dir\name.DBF
// (the old file erased first). When the old file cannot be erased because
// another open holds it, both files stay as they are.
void ZMIEN_ZBIOR(std::string_view dir, std::string_view name);

// The notebook transfer: when `note_file` (e.g. "NOTE\as") exists as a
// table, it is opened exclusively with 2 tries under `alias` in `area`,
// its records copied into a new `target` (replacing it; only when the copy
// has the field `required_field`, when one is named), it is closed and its
// file erased. A copy that could not be opened is left for the next run; a
// copy that failed keeps its file, so nothing is lost.
void take_in_note_copy(std::string_view note_file, std::string_view target, std::string_view alias,
                       int area, std::string_view required_field = {});

}  // namespace intra
