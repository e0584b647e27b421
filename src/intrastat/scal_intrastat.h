#pragma once
// SCAL_INTRASTAT: merges this station's declaration with the one another
// installation of the system prepared (its station 1's declaration table
// <directory>\intra\euro_01), groups the merged positions again into
// intra\euro_sc and writes the declaration file anew from them.
//
// The declaration table is open in area 92 (grouping.h); M_TYP and M_MM
// name the file. The user is asked for the other installation's directory
// ("Gdzie jest inny VAT:", C:\VAT proposed); Esc merges nothing.
namespace intra {

// True when merged or left with Esc. False when the other table is missing
// ("Brak <table>.dbf" shown: the first file stays, and the run must not
// look like a merged one), or, after "Problem z otwarciem intra\euro_sc",
// when the merged table cannot be opened.
bool SCAL_INTRASTAT();

}  // namespace intra
