#pragma once
// The dbtool commands. Each works through the context's file system and
// throws ToolError with the message to show when it fails.
#include <string>
#include <vector>

#include "dbtool/tool_context.h"

namespace intra::dbtool {

// Header and fields as `key: value` lines, then one `NAME TYPE WIDTH DECIMALS` per field.
void info_command(ToolContext& context, const std::string& table);
// What the workstation's start-up would find about a directory as a
// database: its mount (a network mount, options that lose locks or writes,
// SIECOK.TXT) and a Samba share of this machine holding it.
void database_info_command(ToolContext& context, const std::string& directory);
// Creates the table a field-specification string describes.
void create_command(ToolContext& context, const std::string& field_specification);
void import_command(ToolContext& context, const std::string& table, const std::string& csv_file);
void export_command(ToolContext& context, const std::string& table);
void pack_command(ToolContext& context, const std::string& table);
void zap_command(ToolContext& context, const std::string& table);
// Rewrites the header-length and record-length words of a table whose
// header does not fit its field descriptors, when the descriptors are
// intact up to their terminator; the old file is kept first as
// TABLE.b01 (the first free of .b01 to .b99). Says what it changed, or
// that the header is sound; throws when the descriptors themselves are
// damaged (nothing is written then).
void repair_command(ToolContext& context, const std::string& table);

// Builds an index over every record of the table, held exclusively.
void index_command(ToolContext& context, const std::string& table, const std::string& index,
                   const std::string& key_expression);
// `KEY<TAB>RECNO` per key in index order, the key bytes as stored. With a
// table (not empty) the index is opened through it, so the key must compile
// on its fields.
void keys_command(ToolContext& context, const std::string& index, const std::string& table);
// Prints the record number of the first visible record whose key begins
// with the value; false (after printing "not found") when there is none.
bool seek_command(ToolContext& context, const std::string& table, const std::string& index,
                  const std::string& value_text);
// Prints "TABLE: consistent" when no index is named (a damaged table
// throws the engine's "Corruption detected" message), otherwise
// "INDEX: consistent" or the problems of each index; false when any index
// has one.
bool check_command(ToolContext& context, const std::string& table, const std::vector<std::string>& indexes);

// Writes the demo database of the current month with `lines` document lines
// into the directory (made when missing; its tables are replaced).
void demo_command(ToolContext& context, const std::string& directory, long lines, long products = 0,
                  long contractors = 0);

}  // namespace intra::dbtool
