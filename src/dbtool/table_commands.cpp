// info, create, pack and zap: the commands that work on a table as a whole.
#include <cstdio>

#include "dbtool/commands.h"
#include "dbtool/indexed_table.h"
#include "storage/field_spec_string.h"

namespace intra::dbtool {
namespace {

std::string hex_byte(std::uint8_t byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", byte);
  return buffer;
}

}  // namespace

void info_command(ToolContext& context, const std::string& name) {
  auto table = open_table(context, name, kSharedReading);
  const TableHeader& header = table->header();
  std::ostream& out = context.out;
  out << "version: " << hex_byte(header.version) << '\n';
  // An empty last-update date prints "-" rather than being passed to dtoc.
  out << "last update: " << (header.last_update.empty() ? std::string("-") : header.last_update.dtoc()) << '\n';
  out << "header length: " << table->header_length() << '\n';
  out << "record length: " << table->record_length() << '\n';
  out << "records: " << table->record_count() << '\n';
  out << "fields:\n";
  for (const FieldDescriptor& field : table->fields())
    out << field.name << ' ' << field.type << ' ' << field.width << ' ' << field.decimals << '\n';
  // Closing explicitly, before the pointer goes, lets a failure to close reach the user as a
  // ToolError carrying the engine's message.
  close_table(*table);
}

void create_command(ToolContext& context, const std::string& field_specification) {
  std::string problem;
  const auto parsed = parse_field_spec_string(field_specification, problem);
  // The parser fills `problem` only when it fails, and its text is appended so the user sees why
  // the specification was refused.
  if (!parsed) throw ToolError("bad field-specification string: " + problem);
  TableError error;
  // The table is created at the path the specification string itself names, through the tool's
  // file system.
  if (!Table::create(context.files, parsed->path, parsed->fields, error)) throw ToolError(error.message());
}

// Pack and zap rebuild or empty the indexes kept in step (the index list
// hears the table rewritten).
void pack_command(ToolContext& context, const std::string& name) {
  IndexedTable area(context, name, kExclusive);
  // The index list must be told to follow before pack runs, so that it hears the table being
  // rewritten.
  area.keep_indexes_in_step(context, name);
  // On failure the table's own error text becomes the ToolError, and the throw skips area.close.
  if (!area.table().pack()) throw ToolError(area.table().error().message());
  area.close();
}

void zap_command(ToolContext& context, const std::string& name) {
  IndexedTable area(context, name, kExclusive);
  // As in pack, the indexes are put in step before zap empties the table.
  area.keep_indexes_in_step(context, name);
  if (!area.table().zap()) throw ToolError(area.table().error().message());
  area.close();
}

}  // namespace intra::dbtool
