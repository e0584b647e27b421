#pragma once
// One declaration from its header to the tables, shared by the screen run
// (INTRASTAT) and the run without the screen (intrastat declare):
//
//   open the collection's tables -> collect the items from the month's lines
//   -> finish them -> group them into positions -> check that every figure
//   has its room -> write rob\euro<NN>, the product code memory and
//   intra\euro_<NN> (open in area 92 afterwards), M_WARTOSC and L_II set.
//
// Nothing is written when a check stops the declaration (DeclarationStop):
// not the tables, not the memory, and the caller writes no file.
// The working month's tables must be open (INIT_DBF); the publics STACJA
// and HH are read.
#include <string>
#include <vector>

#include "intrastat/declaration.h"
#include "intrastat/finish.h"

namespace intra {

struct DeclarationOutcome {
  bool done = false;
  // Why not: a table missing or busy ("Brak pliku ...", "Problem z
  // otwarciem ..."), or the figure that has no room.
  std::string message;
  Declaration declaration;
  // What the checklist reads besides the positions: the finished items
  // (a product without weight shows there) and the reference lists.
  std::vector<Item> items;
  ReferenceLists lists;
};

// What a run leaves behind: the tables (the screen run, the file), or
// nothing at all (a check: the declaration and its findings only; the work
// table, the product code memory and the declaration table as they were).
enum class RunWrites { Tables, Nothing };

DeclarationOutcome run_declaration(const DeclarationHeader& header, RunWrites writes = RunWrites::Tables);

// The steps, for the collection's own routine (MM_INTRASTAT):
// opens areas 91 to 94 (and 105, 106 for another month); the failure's
// message, or empty.
std::string open_collection_tables(const DeclarationHeader& header, bool& other_month,
                                   RunWrites writes = RunWrites::Tables);
// The items of the month's lines with the reference lists applied; closes
// areas 93, 94 (and 105, 106). The lists as read go to `lists` when given.
std::vector<Item> collect_items(const DeclarationHeader& header, bool other_month, ReferenceLists* lists = nullptr);

}  // namespace intra
