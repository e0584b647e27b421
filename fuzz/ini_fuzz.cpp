// Fuzz target of the INI files (vat.ini through TINIFILE): whatever a file
// holds, reading it in its 256-byte pieces gives the lines a reading of the
// whole file gives, lookups find what the contents hold, written values
// read back, and UpdateFile writes contents that read back the same.
//
// Build and run (clang only), with the other targets:
//   bash fuzz/run_all_fuzz.sh [build-dir] [seconds] ini_fuzz
// One input: build-fuzz/fuzz/ini_fuzz FILE. The seeds come from
// build-fuzz/fuzz/make_parser_seeds fuzz/corpus.
//
// Input layout: 1 control byte, then the file c.ini. The control byte and
// the file's own bytes steer the changes made before the file is written
// back: bit 0 deletes a key, bit 1 erases a section, bit 2 erases the
// global keys; the values written are made from the input's bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_reader.h"
#include "config/ini_writer.h"
#include "config/tinifile.h"
#include "fuzz_run.h"
#include "invariant.h"
#include "runtime/ascii_case.h"
#include "runtime/date.h"

namespace intra::fuzz {
namespace {

// Names and keys looked at per input: bounds the work of a file of
// thousands of sections.
constexpr std::size_t kLookedAt = 16;

// The lines a reading of the whole file finds: lines ended by a CR or an
// LF (a CR LF is one end and an empty line, dropped like every blank one),
// the text after the last of them not read.
std::vector<std::string> whole_file_lines(std::string_view file) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end = file.find_first_of("\r\n"); end != std::string_view::npos;
       end = file.find_first_of("\r\n", from)) {
    std::string line(file.substr(from, end - from));
    if (!is_blank_text(line)) lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

// Values steered by the input's bytes.
class Picker {
 public:
  explicit Picker(std::string_view source) : source_(source) {}
  std::uint8_t byte() {
    if (source_.empty()) return 0;
    return static_cast<std::uint8_t>(source_[at_++ % source_.size()]);
  }
  // Text a line can hold whole: no CR or LF.
  std::string value() {
    std::string text(byte() % 12, ' ');
    for (char& c : text) {
      c = static_cast<char>(byte());
      if (c == '\r' || c == '\n') c = '=';
    }
    return text;
  }

 private:
  std::string_view source_;
  std::size_t at_ = 0;
};

TINIFILE read_back(const std::string& name) {
  auto ini = TINIFILE::New(name);
  require(ini.has_value(), "a named file gives an object");
  return std::move(*ini);
}

// Every key of the first sections (and the global keys) is found.
void check_lookups(const TINIFILE& ini) {
  std::vector<std::string> sections = ini.ReadSections();
  sections.resize(std::min(sections.size(), kLookedAt));
  sections.insert(sections.begin(), "");
  for (const std::string& section : sections) {
    std::vector<std::string> keys = ini.ReadSection(section);
    keys.resize(std::min(keys.size(), kLookedAt));
    for (const std::string& key : keys) {
      if (key.empty()) continue;
      // A text no line can hold: a key found can never give it.
      require(ini.ReadString(section, key, "\r") != "\r", "a key the section lists is found");
    }
  }
}

// Writes through every typed writer and reads back; returns nothing, breaks
// an invariant on a mismatch.
void write_and_read(TINIFILE& ini, const std::string& section, const std::string& key, Picker& p) {
  const std::string text = p.value();
  ini.WriteString(section, key, text);
  require(ini.ReadString(section, key, "\r") == text, "a written string reads back");
  const auto listed = ini.ReadSection(section);
  require(std::any_of(listed.begin(), listed.end(), [&](const std::string& k) { return lower_ascii(k) == lower_ascii(key); }),
          "a written key is listed in its section");

  const bool flag = p.byte() % 2 == 0;
  ini.WriteBool(section, key, flag);
  require(ini.ReadBool(section, key, !flag) == flag, "a written logical reads back");

  const double number = static_cast<std::int16_t>(p.byte() << 8 | p.byte()) / 100.0;
  ini.WriteNumber(section, key, number);
  require(std::fabs(ini.ReadNumber(section, key, 1e9) - number) < 1e-9, "a written number reads back");

  const Date date = Date::from_ymd(1900 + p.byte() % 200, 1 + p.byte() % 12, 1 + p.byte() % 28);
  ini.WriteDate(section, key, date);
  require(ini.ReadDate(section, key, Date()).day_number() == date.day_number(), "a written date reads back");
  ini.WriteString(section, key, text);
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
  const std::string_view file = all.substr(1);
  Picker picker(all);

  run.write("c.ini", file);
  TINIFILE ini = read_back("c.ini");
  require(ini_file_bytes(ini.Contents()) == ini_file_bytes(build_ini_contents(whole_file_lines(file))),
          "reading in pieces gives the lines of the whole file");
  check_lookups(ini);

  // What UpdateFile writes reads back to the same contents.
  require(ini.UpdateFile(), "the file is written");
  const std::string written = ini_file_bytes(ini.Contents());
  require(ini_file_bytes(read_back("c.ini").Contents()) == written, "a written file reads back the same");

  // Changes: over an existing key of the first section, a new key in a
  // new section, a new global key; then deletions the control byte asks for.
  const std::vector<std::string> sections = ini.ReadSections();
  if (!sections.empty()) {
    const std::string& first = sections.front();
    const std::vector<std::string> keys = ini.ReadSection(first);
    if (!keys.empty() && !keys.front().empty()) write_and_read(ini, first, keys.front(), picker);
  }
  write_and_read(ini, "FuzzSection", "Key" + std::to_string(picker.byte()), picker);
  write_and_read(ini, "", "Global" + std::to_string(picker.byte()), picker);
  if (control & 0x01 && !sections.empty()) {
    const std::size_t before = ini.ReadSection(sections.front()).size();
    const std::vector<std::string> keys = ini.ReadSection(sections.front());
    if (!keys.empty()) {
      ini.DeleteKey(sections.front(), keys.front());
      require(ini.ReadSection(sections.front()).size() + 1 == before, "DeleteKey removes one entry");
    }
  }
  if (control & 0x02) {
    const std::size_t before = ini.ReadSections().size();
    ini.EraseSection("FuzzSection");
    require(ini.ReadSections().size() + 1 == before, "EraseSection removes one section");
  }
  if (control & 0x04) {
    ini.EraseSection("");
    require(ini.ReadSection("").empty(), "erasing the global keys leaves none");
  }
  check_lookups(ini);
  require(ini.UpdateFile(), "the changed file is written");
  require(ini_file_bytes(read_back("c.ini").Contents()) == ini_file_bytes(ini.Contents()),
          "a changed file reads back the same");
  return 0;
}
