#pragma once
// SCAL_INTRASTAT: merges this station's declaration with the one another
// installation of the system prepared (its station 1's declaration table
// <directory>\intra\euro_01), groups the merged positions again into
// intra\euro_sc and writes the declaration file anew from them.
//
// The declaration table is open in area 92 (grouping.h); M_TYP and M_MM
// name the file. The user is asked for the other installation's directory
// ("Gdzie jest inny VAT:", C:\VAT proposed); Esc merges nothing.
#include <functional>
#include <string>

#include "intrastat/declaration.h"

namespace intra {

// The merge without questions: the other installation's declaration table
// <directory>\intra\euro_01 joins the declaration table in area 92 and the
// whole is grouped into intra\euro_sc (area 92 afterwards); the merged
// positions and totals go into `declaration`. The empty text when done;
// else what stopped it ("Brak <table>.dbf" when the other table is missing).
std::string merge_declaration(const std::string& directory, Declaration& declaration);

// How the merged declaration reaches its file once merged (area 92 holds
// it): by default the file is written again and shown (VIEW_DRUK); the
// screen run passes its checklist first, and the viewer's export.
using MergedFile = std::function<void(const Declaration& merged)>;

// True when merged or left with Esc. False when the other table is missing
// ("Brak <table>.dbf" shown: the first file stays, and the run must not
// look like a merged one), or, after "Problem z otwarciem intra\euro_sc",
// when the merged table cannot be opened.
bool SCAL_INTRASTAT(const MergedFile& file = {});

}  // namespace intra
