#pragma once
// A table open with the indexes a command names, as a work area holds them:
// the index list observes the table, so it is closed and destroyed first.
#include <memory>
#include <string_view>

#include "dbtool/tool_context.h"
#include "storage/index_list.h"

namespace intra::dbtool {

class IndexedTable {
 public:
  // Opens the table or throws the engine's message. The list's alias is the
  // table's base name, so key texts may name fields as ALIAS->FIELD.
  IndexedTable(ToolContext& context, std::string_view table_name, OpenOptions options);
  // A command that fails half-way still writes its last record through
  // the indexes before they close, so what was written is in them.
  ~IndexedTable();
  IndexedTable(const IndexedTable&) = delete;
  IndexedTable& operator=(const IndexedTable&) = delete;

  Table& table() { return *table_; }
  IndexList& indexes() { return *indexes_; }

  // Opens an index through the list, in the table's mode; throws the
  // engine's message.
  void add(std::string_view index_name);
  // Closes the indexes, then the table; throws the engine's message.
  void close();

  // For the commands that change the table (import, pack, zap): opens the
  // index files kept in step with it: the table's catalogue indexes when
  // it is a table of the catalogue named from its database directory
  // (24\05\dow, zn, partia20), as far as their files exist, then the
  // --index files. A --index file that does not open stops the command
  // before anything changes; a catalogue index that does not open is said
  // on the warning stream as left stale, and the command goes on.
  void keep_indexes_in_step(ToolContext& context, std::string_view table_name);

 private:
  std::unique_ptr<Table> table_;
  std::unique_ptr<IndexList> indexes_;  // declared after the table: destroyed before it
};

}  // namespace intra::dbtool
