// export: the records of a table as CSV.
#include <vector>

#include "dbtool/commands.h"
#include "dbtool/csv.h"
#include "dbtool/field_text.h"
#include "dbtool/text_encoding.h"

namespace intra::dbtool {

void export_command(ToolContext& context, const std::string& name) {
  // Opened for shared reading; the field names form the header row, preceded by DELETED when
  // --deleted was given.
  auto table = open_table(context, name, kSharedReading);
  const CsvTextEncoding encoding(context.utf8);
  CsvWriter writer(context.out);

  std::vector<std::string> line;
  if (context.deleted) line.emplace_back("DELETED");
  for (const FieldDescriptor& field : table->fields()) line.push_back(encoding.to_csv(field.name));
  writer.write(line);

  // Records other stations append meanwhile are not part of this export.
  const std::uint32_t count = table->record_count();
  // Records are read by number from 1, so the rows follow their order in the file, not any index.
  for (std::uint32_t n = 1; n <= count; ++n) {
    std::string_view bytes;
    // A record that cannot be reached or read ends the export with the table's error; rows already
    // written stay on out.
    if (!table->go_to(n) || !table->record_bytes(bytes)) throw ToolError(table->error().message());
    const bool deleted = table->deleted();
    // Without --deleted a deleted record is skipped; with it every record is written and its flag
    // becomes T or F.
    if (deleted && !context.deleted) continue;
    line.clear();
    if (context.deleted) line.emplace_back(deleted ? "T" : "F");
    for (int field = 0; field < table->field_count(); ++field) {
      std::string text;
      if (!field_text(*table, field, text)) throw ToolError(table->error().message());
      line.push_back(encoding.to_csv(text));
    }
    writer.write(line);
  }
  close_table(*table);
}

}  // namespace intra::dbtool
