/*
 * Converts a table's 32-byte header and its 32-byte field descriptors between their little-endian
 * bytes on disk and the TableHeader and FieldDescriptor structs, and checks that a header read
 * from disk agrees with its descriptors. Small helpers read and write 16- and 32-bit words byte by
 * byte. decode_descriptors parses the descriptor slots up to the 0x0D terminator and gives each
 * field its offset in the record. header_fits_descriptors then compares the header's two length
 * words with values computed from those fields, using the same sum that record_length_of gives
 * when a table is written.
 */
#include "storage/dbf_header.h"

#include <cstdio>

#include "storage/field_codec.h"

namespace intra {
namespace {

// Little-endian 16-bit read: bytes 0x34 0x12 give 0x1234. Each byte is cast to unsigned first, so
// a byte above 0x7F is not sign-extended.
std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t at) {
  // Two 16-bit halves, with the one at the higher offset as the high word.
  return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
void put16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  // Writes the low half first, at the lower offset, to match u32.
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

}  // namespace

bool version_accepted(std::uint8_t version) {
  return version == 0x03 || version == 0x83 || version == 0xF5 || version == 0x30;
}

bool has_memo(const TableHeader& header, const std::vector<FieldDescriptor>& fields) {
  // Versions 0x83 and 0xF5 count as having memos even when no field has type 'M'.
  if (header.version == 0x83 || header.version == 0xF5) return true;
  if (header.version == 0x30 && (header.flags & 0x02)) return true;
  for (const FieldDescriptor& f : fields)
    if (f.type == 'M') return true;
  return false;
}

std::string encode_header(const TableHeader& h) {
  std::string b(kHeaderSize, '\0');
  b[0] = static_cast<char>(h.version);
  // An empty date leaves bytes 1-3 zero.
  if (!h.last_update.empty()) {
    // The year is stored as an offset from 1900 in one byte: 2024 becomes 124.
    b[1] = static_cast<char>((h.last_update.year() - 1900) & 0xFF);
    b[2] = static_cast<char>(h.last_update.month());
    b[3] = static_cast<char>(h.last_update.day());
  }
  put32(b, 4, h.record_count);
  put16(b, 8, h.header_length);
  put16(b, 10, h.record_length);
  // Only bit 0 of the flags is written, so bit 1, which has_memo reads for version 0x30, is never
  // stored.
  b[28] = static_cast<char>(h.flags & 0x01);
  b[29] = static_cast<char>(h.code_page);
  return b;
}

TableHeader decode_header(std::string_view b) {
  TableHeader h;
  h.version = static_cast<std::uint8_t>(b[0]);
  h.last_update = Date::from_ymd(1900 + static_cast<std::uint8_t>(b[1]), static_cast<std::uint8_t>(b[2]),
                                 static_cast<std::uint8_t>(b[3]));
  h.record_count = u32(b, 4);
  h.header_length = u16(b, 8);
  h.record_length = u16(b, 10);
  h.flags = static_cast<std::uint8_t>(b[28]);
  h.code_page = static_cast<std::uint8_t>(b[29]);
  return h;
}

std::string encode_descriptor(const FieldDescriptor& f) {
  std::string b(kDescriptorSize, '\0');
  // Names are cut to 10 bytes, so byte 10 stays 0 and ends even a 10-character name.
  for (std::size_t i = 0; i < f.name.size() && i < 10; ++i) b[i] = f.name[i];
  b[11] = f.type;
  // A character field's width spans two bytes: 300 is stored as 0x2C in byte 16 and 0x01 in byte
  // 17. Other types keep a one-byte width, with the decimals in byte 17.
  if (f.type == 'C') {
    b[16] = static_cast<char>(f.width & 0xFF);
    b[17] = static_cast<char>((f.width >> 8) & 0xFF);
  } else {
    b[16] = static_cast<char>(f.width);
    b[17] = static_cast<char>(f.decimals);
  }
  return b;
}

std::optional<std::vector<FieldDescriptor>> decode_descriptors(std::string_view area, std::string& problem) {
  std::vector<FieldDescriptor> fields;
  // Byte 0 of each record is the deletion flag, so the first field starts at 1. With widths 10 and
  // 8 the offsets are 1 and 11, and offset ends at 19, the record length.
  int offset = 1;
  // Only whole 32-byte slots are read, so a partial slot at the end is ignored.
  for (std::size_t at = 0; at + kDescriptorSize <= area.size(); at += kDescriptorSize) {
    const std::string_view d = area.substr(at, kDescriptorSize);
    if (static_cast<std::uint8_t>(d[0]) == kHeaderTerminator) break;
    FieldDescriptor f;
    // A NUL ends the name early. ASCII letters are upper-cased, so "name" and "NAME" become the
    // same field name.
    for (std::size_t i = 0; i < 10 && d[i] != '\0'; ++i) {
      char c = d[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      f.name += c;
    }
    f.type = d[11];
    if (f.type == 'C') {
      f.width = static_cast<std::uint8_t>(d[16]) | static_cast<std::uint8_t>(d[17]) << 8;
    } else {
      f.width = static_cast<std::uint8_t>(d[16]);
      f.decimals = static_cast<std::uint8_t>(d[17]);
    }
    if (!valid_field_type(f.type, f.width)) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "unknown field type 0x%02X of field %s", static_cast<std::uint8_t>(f.type),
                    f.name.c_str());
      problem = buf;
      return std::nullopt;
    }
    if (f.width <= 0) {
      problem = "field " + f.name + " has width 0";
      return std::nullopt;
    }
    f.offset = offset;
    offset += f.width;
    fields.push_back(std::move(f));
  }
  if (fields.empty()) {
    problem = "no field";
    return std::nullopt;
  }
  // The record-length word in the header has 16 bits, so a longer record could not be described.
  if (offset > 0xFFFF) {
    problem = "record longer than 65535 bytes";
    return std::nullopt;
  }
  return fields;
}

std::optional<std::size_t> find_header_terminator(std::string_view after_header) {
  // Only the first byte of each 32-byte slot is checked, so a 0x0D inside a name or a width does
  // not count.
  for (std::size_t at = 0; at < after_header.size(); at += kDescriptorSize)
    if (static_cast<std::uint8_t>(after_header[at]) == kHeaderTerminator) return at;
  return std::nullopt;
}

bool header_fits_descriptors(const TableHeader& header, const std::vector<FieldDescriptor>& fields,
                             std::string& problem) {
  // Offset of the 0x0D terminator. With 2 fields it is 96, so 97, 98 or, for version 0x30, 360 is
  // accepted.
  const int terminator = static_cast<int>(kHeaderSize + kDescriptorSize * fields.size());
  const int length = header.header_length;
  const bool fits = length == terminator + 1 || length == terminator + 2 ||
                    (header.version == 0x30 && length == terminator + 1 + 263);
  const std::string n = std::to_string(fields.size());
  if (!fits) {
    problem = "header length " + std::to_string(length) + " does not fit its " + n + " field descriptors (" +
              std::to_string(terminator + 2) + " expected)";
    return false;
  }
  const int record = record_length_of(fields);
  if (header.record_length != record) {
    problem = "record length " + std::to_string(header.record_length) + " is not 1 + the widths of its " + n +
              " fields (" + std::to_string(record) + ")";
    return false;
  }
  return true;
}

int record_length_of(const std::vector<FieldDescriptor>& fields) {
  int length = 1;
  for (const FieldDescriptor& f : fields) length += f.width;
  return length;
}

int header_length_of(const std::vector<FieldDescriptor>& fields) {
  // The length this system writes: the terminator plus the 0x00 byte. With 3 fields it is 32 + 96
  // + 2 = 130.
  return static_cast<int>(kHeaderSize + kDescriptorSize * fields.size() + 2);
}

}  // namespace intra
