/*
 * Keeps an INI file in memory as one ordered list of elements (global keys, global comments and
 * sections with their entries), filled once by New and written back whole by UpdateFile. Every
 * lookup goes through find_element or find_entry, which compare names after ASCII lowering and
 * take the first match in list order. The typed reads and writes only convert to and from text and
 * defer to ReadString and WriteString, so a number, date or flag is stored as its text. Changes
 * touch only Contents_ until UpdateFile is called.
 */
#include "config/tinifile.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "config/ini_reader.h"
#include "config/ini_writer.h"
#include "runtime/ascii_case.h"
#include "storage/field_codec.h"
#include "storage/file_system.h"

namespace intra {

namespace {

// Both names are lowered before comparing, so "Main", "MAIN" and "main" name the same section.
bool same_ini_name(std::string_view a, std::string_view b) { return lower_ascii(a) == lower_ascii(b); }

const std::string& name_of(const IniSection& section) { return section.name; }
const std::string& name_of(const IniGlobalKey& key) { return key.key; }

// The first element of kind T (a section or a global key) with that name.
template <typename T, typename Contents>
auto find_element(Contents& contents, std::string_view name) {
  // Elements of any other kind give a null get_if and are passed over, so a global key named like
  // a section never matches a section search. The template on Contents lets const and non-const
  // callers each get their own iterator kind.
  return std::find_if(contents.begin(), contents.end(), [&](const IniElement& element) {
    const T* candidate = std::get_if<T>(&element);
    return candidate && same_ini_name(name_of(*candidate), name);
  });
}

// The entry with that key in a section, comments passed over.
template <typename Entries>
auto find_entry(Entries& entries, std::string_view key) {
  // Comment entries hold no key, and the `entry.key &&` test skips them, so a comment whose text
  // looks like a key is never found or changed.
  return std::find_if(entries.begin(), entries.end(),
                      [&](const IniEntry& entry) { return entry.key && same_ini_name(*entry.key, key); });
}

// Shortest fixed-point text that reads back as the same number; whole
// numbers without a point.
std::string number_text(double value) {
  // A double in fixed notation can need more than 300 digits before the point (1e308 has 309), so
  // the buffer is sized for any finite value; without a precision, to_chars gives the shortest
  // text that reads back, e.g. 2.5 gives "2.5" and 3.0 gives "3".
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<TINIFILE> TINIFILE::New(std::string_view file_name) {
  if (file_name.empty()) {
    std::cerr << "No filename passed to TIniFILE_X():New()" << std::endl;
    return std::nullopt;
  }
  TINIFILE ini{std::string(file_name)};
  FileSystem& files = file_system();
  // Existence is tested first so that an existing file is opened only for reading and a missing
  // one is created empty; only an existing file is parsed. When the open fails, the object is
  // still returned with empty contents.
  const bool existed = files.exists(file_name);
  auto file = files.open(file_name, existed ? OpenMode::Read : OpenMode::Create);
  if (file && existed) ini.Contents_ = build_ini_contents(read_ini_lines(*file));
  return ini;
}

const IniSection* TINIFILE::find_section(std::string_view section) const {
  const auto found = find_element<IniSection>(Contents_, section);
  return found == Contents_.end() ? nullptr : &std::get<IniSection>(*found);
}

IniSection* TINIFILE::find_section(std::string_view section) {
  // Casting away const is sound here because *this is non-const in this overload, so the element
  // found really is modifiable.
  return const_cast<IniSection*>(static_cast<const TINIFILE&>(*this).find_section(section));
}

const IniGlobalKey* TINIFILE::find_global_key(std::string_view key) const {
  const auto found = find_element<IniGlobalKey>(Contents_, key);
  return found == Contents_.end() ? nullptr : &std::get<IniGlobalKey>(*found);
}

IniGlobalKey* TINIFILE::find_global_key(std::string_view key) {
  return const_cast<IniGlobalKey*>(static_cast<const TINIFILE&>(*this).find_global_key(key));
}

// Only the first section of a matching name is searched, so a key that stands only in a second
// section of the same name reads as the default.
std::string TINIFILE::ReadString(std::string_view section, std::string_view key, std::string_view default_value) const {
  if (section.empty()) {
    if (const IniGlobalKey* global = find_global_key(key)) return global->value;
    return std::string(default_value);
  }
  if (const IniSection* found = find_section(section)) {
    if (const auto entry = find_entry(found->entries, key); entry != found->entries.end()) return entry->text;
  }
  return std::string(default_value);
}

void TINIFILE::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (key.empty()) {
    std::cerr << "Must specify an identifier" << std::endl;
    return;
  }
  if (section.empty()) {
    if (IniGlobalKey* global = find_global_key(key)) {
      // The value replaces the first matching key in place; its position in the file order is
      // kept.
      global->value = value;
    } else {
      // In front of everything, so that it is written before the first section.
      Contents_.insert(Contents_.begin(), IniGlobalKey{std::string(key), std::string(value)});
    }
    return;
  }
  if (IniSection* found = find_section(section)) {
    if (const auto entry = find_entry(found->entries, key); entry != found->entries.end()) {
      entry->text = value;
    } else {
      // Appended after the section's last entry, which may be a comment.
      found->entries.push_back(IniEntry{std::string(key), std::string(value)});
    }
    return;
  }
  // No section of that name exists, so a new one holding just this entry goes after every other
  // element.
  Contents_.emplace_back(IniSection{std::string(section), {IniEntry{std::string(key), std::string(value)}}});
}

double TINIFILE::ReadNumber(std::string_view section, std::string_view key, double default_value) const {
  // The default is turned into text first, so a missing key and a stored one take the same parse
  // path; a default of 1.5 passes through as "1.5".
  return parse_number(ReadString(section, key, number_text(default_value)));
}

void TINIFILE::WriteNumber(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, number_text(value));
}

Date TINIFILE::ReadDate(std::string_view section, std::string_view key, Date default_value) const {
  return Date::from_dtos(ReadString(section, key, default_value.dtos()));
}

void TINIFILE::WriteDate(std::string_view section, std::string_view key, Date value) {
  WriteString(section, key, value.dtos());
}

bool TINIFILE::ReadBool(std::string_view section, std::string_view key, bool default_value) const {
  // The comparison is exact and case-sensitive: a stored ".T." or "yes" reads as false, while a
  // missing key returns the default through its own text.
  return ReadString(section, key, default_value ? ".t." : ".f.") == ".t.";
}

void TINIFILE::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? ".t." : ".f.");
}

// Keys are returned as spelled in the file, not lowered; with duplicate sections only the first
// one's keys are listed.
std::vector<std::string> TINIFILE::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (section.empty()) {
    for (const IniElement& element : Contents_) {
      if (const auto* global = std::get_if<IniGlobalKey>(&element)) keys.push_back(global->key);
    }
  } else if (const IniSection* found = find_section(section)) {
    for (const IniEntry& entry : found->entries) {
      if (entry.key) keys.push_back(*entry.key);
    }
  }
  return keys;
}

std::vector<std::string> TINIFILE::ReadSections() const {
  std::vector<std::string> names;
  for (const IniElement& element : Contents_) {
    if (const auto* section = std::get_if<IniSection>(&element)) names.push_back(section->name);
  }
  return names;
}

void TINIFILE::DeleteKey(std::string_view section, std::string_view key) {
  if (section.empty()) {
    // Only the first matching global key is removed; a later duplicate then becomes the one found
    // by reads.
    if (const auto global = find_element<IniGlobalKey>(Contents_, key); global != Contents_.end()) Contents_.erase(global);
    return;
  }
  if (IniSection* found = find_section(section)) {
    if (const auto entry = find_entry(found->entries, key); entry != found->entries.end()) found->entries.erase(entry);
  }
}

void TINIFILE::EraseSection(std::string_view section) {
  if (section.empty()) {
    std::erase_if(Contents_, [](const IniElement& element) { return std::holds_alternative<IniGlobalKey>(element); });
    return;
  }
  // The whole section goes, its comments included; a later section of the same name then becomes
  // the one found.
  if (const auto found = find_element<IniSection>(Contents_, section); found != Contents_.end()) Contents_.erase(found);
}

bool TINIFILE::UpdateFile() const {
  // CreateTruncate empties an existing file before writing; the result is true only when write_at
  // reports every byte of the rendered contents written.
  auto file = file_system().open(FileName_, OpenMode::CreateTruncate);
  if (!file) return false;
  const std::string bytes = ini_file_bytes(Contents_);
  return file->write_at(0, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
}

}  // namespace intra
