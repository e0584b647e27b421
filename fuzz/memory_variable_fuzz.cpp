// Fuzz target of the memory-variable files (parametr.mem): whatever a file
// holds, MVRESTORE reads it to its last whole record without crashing,
// hanging or allocating absurd amounts, restores exactly what a plain
// reading of the bytes finds, and what MVSAVE then writes restores to the
// same variables and saves to the same bytes again.
//
// Build and run (clang only), with the other targets:
//   bash fuzz/run_all_fuzz.sh [build-dir] [seconds] memory_variable_fuzz
// One input: build-fuzz/fuzz/memory_variable_fuzz FILE. The seeds come
// from build-fuzz/fuzz/make_parser_seeds fuzz/corpus.
//
// Input layout: 1 control byte, then the file v.mem. Control byte: bit 7
// set: a mask of (bits 0-3) bytes follows and takes part in the restore,
// else the mask is "*"; bit 6: the include flag is false.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_run.h"
#include "invariant.h"
#include "runtime/public_variables.h"
#include "storage/memory_variable_file.h"
#include "storage/variable_mask.h"

namespace intra::fuzz {
namespace {

constexpr std::size_t kHeader = 32;
constexpr std::size_t kLongestSavedText = 32766;  // its length + 1 must fit 32767

bool same(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case ValueType::Number: {
      const double x = a.number(), y = b.number();
      return std::memcmp(&x, &y, sizeof x) == 0;  // NaN and -0 too
    }
    case ValueType::Date: return a.date().day_number() == b.date().day_number();
    default: return a == b;
  }
}

std::uint8_t at(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

// The variables a plain reading of the whole file finds, by their table
// names: 32-byte headers, each with its value bytes, up to the last whole
// record; a later record of the same name wins. Only the name and the
// value bytes' count are read here; the values are compared by type.
struct ModelRecord {
  unsigned char type = 0;
  std::string value_bytes;
};

std::map<std::string, ModelRecord> read_model(std::string_view file, std::string_view mask, bool include) {
  std::map<std::string, ModelRecord> records;
  std::size_t offset = 0;
  while (file.size() - offset >= kHeader) {
    const std::string_view header = file.substr(offset, kHeader);
    const unsigned char type = at(header, 11);
    std::size_t length = 0;
    switch (type) {
      case 'C' + 128: length = at(header, 16) + 256u * at(header, 17); break;
      case 'N' + 128:
      case 'D' + 128: length = 8; break;
      case 'L' + 128: length = 1; break;
      default: length = 0; break;
    }
    if (file.size() - offset - kHeader < length) break;
    const std::string name(header.substr(0, ::strnlen(header.data(), 11)));
    const std::string_view value = file.substr(offset + kHeader, length);
    offset += kHeader + length;
    if (name.empty() || (length == 0 && type != 'C' + 128)) continue;
    if (!variable_selected(mask, include, name)) continue;
    records[PublicVariables::normalise(name)] = ModelRecord{type, std::string(value)};
  }
  return records;
}

void check_against_model(const PublicVariables& vars, const std::map<std::string, ModelRecord>& model) {
  require(vars.visible_names().size() == model.size(), "one variable per selected name of the file");
  for (const auto& [name, record] : model) {
    require(vars.exists(name), "every selected record is restored");
    const Value& v = vars.get(name);
    switch (record.type) {
      case 'C' + 128: {
        const std::string& bytes = record.value_bytes;
        require(v.is_text() && v.text() == bytes.substr(0, bytes.empty() ? 0 : bytes.size() - 1),
                "a text is its bytes without the last");
        break;
      }
      case 'N' + 128: {
        double stored = 0;
        std::memcpy(&stored, record.value_bytes.data(), sizeof stored);  // little-endian machine
        require(v.is_number() && same(v, Value(stored)), "a number is its double");
        break;
      }
      case 'D' + 128: require(v.is_date(), "a date restores as a date"); break;
      case 'L' + 128:
        require(v.is_logical() && v.logical() == (record.value_bytes[0] != 0), "a logical is its byte");
        break;
      default: break;
    }
  }
}

std::string file_bytes(Workspace& ws, const char* name) {
  std::string bytes(ws.size_of(name), '\0');
  auto file = ws.files().open(name, OpenMode::Read);
  require(file != nullptr, "a saved file opens");
  require(file->read_at(0, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size()), "a saved file reads");
  return bytes;
}

}  // namespace
}  // namespace intra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace intra;
  using namespace intra::fuzz;
  static FuzzRun& run = FuzzRun::instance();
  if (size < 1) return -1;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::uint8_t control = data[0];
  std::string_view rest = all.substr(1);
  std::string mask = "*";
  if (control & 0x80) {
    const std::size_t length = std::min<std::size_t>(control & 0x0F, rest.size());
    mask = std::string(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  const bool include = (control & 0x40) == 0;
  Workspace& ws = run.workspace();

  run.write("v.mem", rest);
  PublicVariables first;
  require(MVRESTORE("v", true, false, mask, include, nullptr, first, ws.files()), "a readable file restores");
  check_against_model(first, read_model(rest, mask, include));

  // What we save restores to the same variables, and saves again byte for
  // byte: the only values lost are texts too long to save.
  require(MVSAVE("s", "*", true, false, first, ws.files()), "a save into the workspace succeeds");
  const std::string saved = file_bytes(ws, "s.mem");
  require(saved == memory_variable_image(first, "*", true), "MVSAVE writes the file's image");
  PublicVariables second;
  require(MVRESTORE("s", true, false, "*", true, nullptr, second, ws.files()), "a saved file restores");
  // A name of more than 10 bytes (a damaged header without its NUL) is
  // saved cut to 10 and may then stand for another variable's name.
  std::set<std::string> cut_names;
  std::set<std::string> saved_names;
  for (const std::string& name : first.visible_names()) {
    if (name.size() > 10) cut_names.insert(name.substr(0, 10));
    saved_names.insert(name.substr(0, 10));
  }
  const bool names_collide = saved_names.size() < first.visible_names().size();
  for (const std::string& name : first.visible_names()) {
    const Value& v = first.get(name);
    const bool savable =
        name.size() <= 10 && !cut_names.count(name) && !(v.is_text() && v.text().size() > kLongestSavedText);
    if (!savable) continue;
    require(second.exists(name) && same(second.get(name), v), "a saved variable restores to its value");
  }
  // Two records of one name (names cut to the same 10 bytes) restore as
  // one variable; otherwise the restored save saves the same bytes.
  if (!names_collide)
    require(memory_variable_image(second, "*", true) == saved, "a restored save saves the same bytes");
  return 0;
}
