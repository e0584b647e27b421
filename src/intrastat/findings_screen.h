#pragma once
// The checklist on the screen, between the grouping and the viewer: the
// findings in a list window with their summary ("Blokujace: 3, ostrzezenia:
// 5"); Enter on a finding lists the document lines behind its position,
// read again from the tables by the caller's `lines_of`; Esc ends the list
// and asks whether the file is written anyway (T) or the user goes back to
// the form (N). With blocking findings the proposed answer is N, else T.
// Without findings nothing is shown and no key is read.
#include <functional>
#include <string>
#include <vector>

#include "intrastat/checklist.h"
#include "intrastat/declaration_export.h"
#include "screen/console.h"

namespace intra {

using LinesOfPosition = std::function<std::vector<TracedLine>(int poz_id)>;

// True: write the file. False: back to the form.
bool review_findings(const std::vector<Finding>& findings, const LinesOfPosition& lines_of,
                     Console& con = console());

// The list's row of a finding: level, PozId, code, country, reason.
std::string finding_entry(const Finding& finding);
// The two rows of a document line: kind, number, date, contractor code and
// name; then product, quantity, value, currency and rate.
std::string drill_down_entry(const TracedLine& line);

// The drill-down window of one position (what Enter shows).
void show_lines_of_position(const Finding& finding, const std::vector<TracedLine>& lines, Console& con = console());

}  // namespace intra
