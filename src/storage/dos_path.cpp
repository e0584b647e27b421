/*
 * Maps the program's DOS-style file names onto the POSIX file system, and converts names between
 * the program's code page 852 text and UTF-8 on disk. DriveMap turns a drive letter into a
 * directory taken from environment variables. DosPathMapper::map picks a base directory from the
 * path's prefix, then walks the components and resolves each existing one through find_entry.
 * find_entry tries the exact spelling, then the UTF-8 form, then a case-insensitive scan of the
 * directory. Once one component is missing, the remaining components are appended in their UTF-8
 * disk form, with no further lookups.
 */
#include "storage/dos_path.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "runtime/cp852.h"

namespace intra {
namespace fs = std::filesystem;

namespace {

// Folds ASCII letters only; bytes of 0x80 and above pass unchanged.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Both slash kinds separate components, and empty components are dropped: "\A\\B\" gives {"A",
// "B"}.
std::vector<std::string> split_components(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

bool plain_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Well-formed UTF-8 (shortest forms, no surrogates, up to U+10FFFF).
bool valid_utf8(std::string_view text) {
  // Lead bytes 0x80-0xC1 and 0xF5-0xFF are rejected outright. C0 and C1 could only start overlong
  // 2-byte forms.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07u;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Rejects overlong 3- and 4-byte forms and UTF-16 surrogates: E0 80 80 decodes to 0, below
    // 0x800, so it fails.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

// The form two names are compared in: program text with the letters, the
// Polish ones too, in capitals.
std::string comparable(std::string_view program_text) {
  std::string out(program_text);
  for (char& c : out) c = upper_case_852(c);
  return out;
}

}  // namespace

std::string disk_name_of(std::string_view program_name) {
  if (plain_ascii(program_name)) return std::string(program_name);
  return cp852_to_utf8(program_name);
}

std::string program_name_of(std::string_view disk_name) {
  // Bytes that are not valid UTF-8 are taken to be an old code page 852 name and are kept as they
  // are.
  if (plain_ascii(disk_name) || !valid_utf8(disk_name)) return std::string(disk_name);
  return utf8_to_cp852(disk_name);
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    // A '*' in the pattern never equals a name byte here, because '?' and the letter comparison
    // are tried first and '*' is handled on the next branch.
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Backtracks by letting the last '*' swallow one more name character and retrying the
      // pattern from just after it.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "name.*" also matches a name without an extension, as DOS does.
  if (p + 1 == pattern.size() && pattern[p] == '.' ) return true;
  // Pattern "AS.*" against name "as": both letters match, leaving p at 2. Then pattern[2] is '.'
  // and pattern[3] is '*', so the match succeeds.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

DriveMap DriveMap::from_environment() {
  DriveMap map;
  // An environment variable that is set but empty counts as unset, so the next source in the chain
  // is tried.
  if (const char* root = std::getenv("INTRASTAT_DRIVES"); root && *root) {
    map.root = root;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    map.root = fs::path(xdg) / "intrastat" / "drives";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    map.root = fs::path(home) / ".local" / "share" / "intrastat" / "drives";
  } else {
    map.root = fs::path("/tmp") / "intrastat-drives";
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("INTRASTAT_DRIVE_") + letter;
    // A per-letter directory overrides root/letter for that drive only.
    if (const char* dir = std::getenv(name.c_str()); dir && *dir) map.letters[letter] = dir;
  }
  return map;
}

fs::path DriveMap::directory_of(char letter) const {
  // The letter is upper-cased to look it up in letters, and lower-cased for the subdirectory under
  // root: 'c' gives letters['C'] or root/"c".
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  if (const auto it = letters.find(upper); it != letters.end()) return it->second;
  return root / std::string(1, fold(upper));
}

DosPathMapper::DosPathMapper(fs::path working_directory, DriveMap drives)
    : working_(std::move(working_directory)), drives_(std::move(drives)) {}

std::string DosPathMapper::find_entry(const fs::path& directory, const std::string& name) {
  std::error_code ec;
  // The exact spelling and the UTF-8 form are tried before any directory scan, because the scan
  // reads every entry.
  if (fs::exists(directory / name, ec)) return name;
  const std::string on_disk = disk_name_of(name);
  if (on_disk != name && fs::exists(directory / on_disk, ec)) return on_disk;
  const bool ascii = plain_ascii(name);
  // For non-ASCII names both sides are compared in the upper-cased code page 852 form, so an entry
  // stored as UTF-8 or as old code page 852 bytes matches in either letter case.
  const std::string wanted = ascii ? std::string() : comparable(name);
  std::string best;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // The size test skips entries shorter than the name before any conversion is done.
    const bool match = ascii ? same_name(entry, name)
                             : entry.size() >= name.size() && comparable(program_name_of(entry)) == wanted;
    // Of several matches, the smallest name in byte order wins, so the choice does not depend on
    // the order the directory lists its entries.
    if (match && (best.empty() || entry < best)) best = entry;
  }
  // With no match, the new entry gets the UTF-8 spelling.
  return best.empty() ? on_disk : best;
}

fs::path DosPathMapper::map(std::string_view dos_path) const {
  fs::path base;
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    base = drives_.directory_of(rest[0]);
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest[0] == '/') {
    base = "/";  // already a POSIX absolute path
  } else if (!rest.empty() && rest[0] == '\\') {
    // A path starting with a single backslash is taken from the root of drive C.
    base = drives_.directory_of('C');  // root of the current drive
  } else {
    base = working_;
  }
  fs::path result = base;
  bool exists_so_far = true;
  for (const std::string& part : split_components(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      // ".." just drops the last component of the path built so far, without looking at the disk.
      result = result.parent_path();
      continue;
    }
    // Once a component is missing, nothing below it can exist, so later components skip the
    // directory scan.
    if (exists_so_far) {
      const std::string found = find_entry(result, part);
      std::error_code ec;
      result /= found;
      exists_so_far = fs::exists(result, ec);
    } else {
      result /= disk_name_of(part);
    }
  }
  return result;
}

}  // namespace intra
