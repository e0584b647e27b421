// repair: a table whose header-length or record-length word does not fit
// its field descriptors gets the words its descriptors give, the old file
// kept beside it first.
#include <string>

#include "dbtool/commands.h"
#include "storage/dbf_header.h"
#include "storage/share_mode.h"

namespace intra::dbtool {
namespace {

// Little-endian: 0x0123 is stored as 0x23 and then 0x01.
void put16(std::string& b, std::size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Where the records begin after the terminator at `terminator`: right
// after it, after its 0x00 byte, or after version 0x30's 263-byte area; the
// first of these where a record's deletion flag (or the end mark, or the
// end of the file) stands.
std::size_t first_record_at(const std::string& file, std::size_t terminator, std::uint8_t version) {
  // A position counts when it holds a blank, a '*' or the end mark, or lies exactly at the end of
  // the file; anything past the end does not count.
  auto record_starts = [&](std::size_t at) {
    if (at >= file.size()) return at == file.size();
    const char flag = file[at];
    return flag == ' ' || flag == '*' || flag == static_cast<char>(kEndOfFile);
  };
  // The three candidates are tried in this order. With the terminator at 97 in a file that is not
  // version 0x30, 98 holding 0x00 and 99 holding a blank, records begin at 99. If no candidate
  // fits, the result is terminator + 2.
  if (version == 0x30 && record_starts(terminator + 264)) return terminator + 264;
  if (terminator + 1 < file.size() && file[terminator + 1] == '\0' && record_starts(terminator + 2)) return terminator + 2;
  if (record_starts(terminator + 1)) return terminator + 1;
  return terminator + 2;
}

std::string kept_copy_name(FileSystem& files, const std::string& table_file) {
  // Takes the last four characters to be the extension, so "DOW.DBF" gives copies named DOW.b01 to
  // DOW.b99, using the first free one.
  const std::string base = table_file.substr(0, table_file.size() - 4);
  for (int n = 1; n <= 99; ++n) {
    const std::string name = base + ".b" + (n < 10 ? "0" : "") + std::to_string(n);
    if (!files.exists(name)) return name;
  }
  throw ToolError("no free name " + base + ".b01 to .b99 for the copy of the old file");
}

}  // namespace

void repair_command(ToolContext& context, const std::string& name) {
  const std::string file_name = Table::table_file_name(name);
  auto file = context.files.open(file_name, OpenMode::ReadWrite);
  if (!file) throw ToolError(TableError::make(TableErrorKind::OpenError, file_name, {}, dos_error_code(context.files.last_error())).message());
  if (take_share_mode(*file, true) != ShareResult::Granted)
    throw ToolError(TableError::make(TableErrorKind::OpenError, file_name, "in use by another station", kSharingViolation).message());
  const auto size = file->size();
  if (!size) throw ToolError("cannot read the size of " + file_name);
  // Reads whichever is smaller: the whole file, or that many bytes from its start.
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(*size, kLargestHeader + kHeaderSize + 1)), '\0');
  if (file->read_at(0, bytes.data(), bytes.size()) != static_cast<long long>(bytes.size()))
    throw ToolError("cannot read " + file_name);
  auto refuse = [&](const std::string& why) {
    throw ToolError(file_name + ": " + why + "; the header cannot be rebuilt from its descriptors, nothing written");
  };
  // Every refusal happens before the copy or any write, so a refused file stays as it was.
  if (bytes.size() < kHeaderSize) refuse("file shorter than its header");
  TableHeader header = decode_header(bytes);
  if (!version_accepted(header.version)) refuse("bad version byte");
  const std::string_view after_header = std::string_view(bytes).substr(kHeaderSize);
  const auto terminator = find_header_terminator(after_header);
  if (!terminator) refuse("no header terminator 0x0D after the field descriptors");
  std::string problem;
  const auto fields = decode_descriptors(after_header.substr(0, *terminator), problem);
  if (!fields) refuse(problem);
  // A consistent header is left alone, and no copy is made.
  if (header_fits_descriptors(header, *fields, problem)) {
    context.out << file_name << ": header consistent, nothing to repair\n";
    return;
  }
  const std::size_t data = first_record_at(bytes, kHeaderSize + *terminator, header.version);
  const int old_length = header.header_length, old_record = header.record_length;
  // The header length becomes the offset where records were found to start, and the record length
  // is recomputed from the descriptors.
  const int new_length = static_cast<int>(data), new_record = record_length_of(*fields);
  // The header-length word holds only 16 bits.
  if (new_length > static_cast<int>(kLargestHeader)) refuse("header longer than 65535 bytes");

  // The old file first, whole, beside the table; then the two words.
  const std::string copy = kept_copy_name(context.files, file_name);
  if (!context.files.copy(file_name, copy)) throw ToolError("cannot copy " + file_name + " to " + copy + ", nothing written");
  std::string words(4, '\0');
  put16(words, 0, new_length);
  put16(words, 2, new_record);
  // Bytes 8 to 11 take the two words; the sync must succeed before the repair is reported.
  if (file->write_at(8, words.data(), words.size()) != 4 || !file->sync())
    throw ToolError("cannot write the header of " + file_name + "; the old file is " + copy);
  // Closes the handle before the engine opens the file again.
  file.reset();

  TableError error;
  // The reopen only checks that the engine now accepts the file; the table is not kept open.
  if (!Table::open(context.files, file_name, kSharedReading, error))
    throw ToolError(error.message() + " after the repair; the old file is " + copy);
  context.out << file_name << ": header length " << old_length << " -> " << new_length << ", record length "
              << old_record << " -> " << new_record << "; the old file kept as " << copy << '\n';
}

}  // namespace intra::dbtool
