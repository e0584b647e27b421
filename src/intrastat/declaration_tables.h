#pragma once
// The declaration's values written into the tables other routines and
// stations read: the station's item work table rob\euro<NN>, the product
// code memory intra\euro_as and a declaration table (intra\euro_<NN>, or
// intra\euro_sc after a merge); and the reference code lists and the
// memory's codes read for the collection.
#include <string>
#include <vector>

#include "intrastat/declaration.h"
#include "intrastat/finish.h"

namespace intra {

class WorkArea;

// Appends the items, in their order, to the table open in `table`, and
// commits them. False when an append, a field or the commit failed (the
// engine has reported it): the table then holds only some of them.
bool write_items(WorkArea& table, const std::vector<Item>& items);

// Brings every item into the product code memory (open in `memory`, indexed
// on "mag+indeks"): found or appended by MAG + INDEKS, every field the
// memory shares with the items copied. The items are taken in the work
// table's key order, so of a product declared with several countries the
// memory keeps the item of the highest country.
void update_item_memory(WorkArea& memory, const std::vector<Item>& items, bool dispatches);

// The items update_item_memory writes, in the order it writes them: of
// each product (MAG + INDEKS) the item of the greatest key (of equal keys
// the later one), the products in key order. It only reads the items, so
// a run may work it out beside the engine's work.
std::vector<std::size_t> items_for_memory(const std::vector<Item>& items, bool dispatches);
// update_item_memory with the items chosen already.
void update_item_memory(WorkArea& memory, const std::vector<Item>& items, const std::vector<std::size_t>& chosen);

// The keys (field `field`) of a reference code list open in `list`.
CodeList read_code_list(WorkArea& list, const char* field);

// Creates the declaration table `name` anew with the positions, opens it
// exclusively in work area 92 under "euro" (5 tries) on its first record.
// False when it cannot be had (another program holds it) or cannot be
// written whole (a full disk): then no table of that name is left.
bool write_declaration_table(const std::string& name, const std::vector<Position>& positions);

}  // namespace intra
