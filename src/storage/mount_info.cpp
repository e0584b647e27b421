/*
 * Finds the mount that holds a directory and judges it for locking. database_mount takes the table
 * text from mount_table(), parse_mountinfo turns each line into a MountEntry, mount_holding picks
 * the deepest mount point leading to the resolved directory, and network_kind and
 * unsafe_mount_options judge that entry. The only shared state is the installed table pointer.
 */
#include "storage/mount_info.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace intra {
namespace fs = std::filesystem;

namespace {

// mountinfo writes blank, tab, newline and backslash in paths as \ and
// three octal digits.
std::string unescape(std::string_view field) {
  // A backslash followed by three octal digits becomes the byte they give, and the digits are
  // skipped. For example \040 is 0*64 + 4*8 + 0 = 32, the blank. Any other backslash is kept as it
  // is.
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// Empty parts are dropped, so separators in a row or at either end yield nothing: "a,,b," gives
// "a" and "b". A trailing newline therefore adds no line.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    const std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!part.empty()) parts.emplace_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool has_option(const MountEntry& mount, std::string_view option) {
  for (const std::string& o : mount.options)
    if (o == option) return true;
  return false;
}

// True when `prefix` is `path` or one of its parent directories.
bool leads(const fs::path& prefix, const fs::path& path) {
  // Compares whole path components, not characters: "/mnt" leads "/mnt/hurt/db", but "/mnt/hu"
  // does not lead "/mnt/hurt".
  auto p = path.begin();
  for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p) {
    if (q->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *q) return false;
  }
  return true;
}

// set_mount_table only stores the pointer, so an installed table must stay alive while it is
// installed.
const ProcMountTable g_proc_mount_table;
const MountTable* g_mount_table = nullptr;

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  for (const std::string& line : split(text, '\n')) {
    // id parent major:minor root mount-point mount-options [optional...] - type source super-options
    const std::vector<std::string> fields = split(line, ' ');
    // The separator is looked for from field 6 on, where optional fields may start. A line without
    // it, or with nothing after it, is skipped.
    std::size_t dash = 0;
    for (std::size_t i = 6; i < fields.size(); ++i)
      if (fields[i] == "-") {
        dash = i;
        break;
      }
    if (dash == 0 || dash + 1 >= fields.size()) continue;
    MountEntry entry;
    entry.mount_point = unescape(fields[4]);
    // Per-mount options come first and the file system's own are appended, so has_option sees
    // both.
    entry.options = split(fields[5], ',');
    entry.type = fields[dash + 1];
    entry.source = dash + 2 < fields.size() ? unescape(fields[dash + 2]) : "";
    if (dash + 3 < fields.size())
      for (const std::string& option : split(fields[dash + 3], ',')) entry.options.push_back(option);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

std::optional<MountEntry> mount_holding(const std::vector<MountEntry>& mounts, const fs::path& path) {
  const MountEntry* best = nullptr;
  std::size_t best_length = 0;
  for (const MountEntry& mount : mounts) {
    if (!leads(mount.mount_point, path)) continue;
    const std::size_t length = mount.mount_point.string().size();
    // The >= lets the later of equal mount points win. Example: "/" (length 1) and "/mnt/hurt"
    // (length 9) both lead "/mnt/hurt/db", and the latter is chosen.
    if (!best || length >= best_length) {
      best = &mount;
      best_length = length;
    }
  }
  return best ? std::optional<MountEntry>(*best) : std::nullopt;
}

NetworkKind network_kind(const MountEntry& mount) {
  if (mount.type == "cifs" || mount.type == "smb3" || mount.type == "smbfs") return NetworkKind::Cifs;
  if (mount.type == "nfs" || mount.type == "nfs4") return NetworkKind::Nfs;
  return NetworkKind::Local;
}

std::vector<std::string> unsafe_mount_options(const MountEntry& mount) {
  // An option must match whole and exactly.
  static constexpr std::string_view kCifs[] = {"nobrl", "cache=loose"};
  static constexpr std::string_view kNfs[] = {"nolock", "local_lock=all", "local_lock=posix"};
  std::vector<std::string> found;
  switch (network_kind(mount)) {
    case NetworkKind::Local: break;
    case NetworkKind::Cifs:
      for (std::string_view option : kCifs)
        if (has_option(mount, option)) found.emplace_back(option);
      break;
    case NetworkKind::Nfs:
      for (std::string_view option : kNfs)
        if (has_option(mount, option)) found.emplace_back(option);
      break;
  }
  return found;
}

std::optional<std::string> ProcMountTable::text() const {
  std::ifstream in("/proc/self/mountinfo", std::ios::binary);
  if (!in) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(in)), {});
  // Reaching the end sets eof and fail but not bad, so only a real read error gives none.
  if (in.bad()) return std::nullopt;
  return content;
}

const MountTable& mount_table() { return g_mount_table ? *g_mount_table : g_proc_mount_table; }
void set_mount_table(const MountTable* table) { g_mount_table = table; }

DatabaseMount database_mount(const fs::path& directory) {
  DatabaseMount result;
  const std::optional<std::string> text = mount_table().text();
  if (!text) return result;
  std::error_code ec;
  // Resolving makes the path comparable with the table's mount points; when it fails, the
  // directory as given is matched.
  fs::path resolved = fs::weakly_canonical(fs::absolute(directory, ec), ec);
  if (ec) resolved = directory;
  result.entry = mount_holding(parse_mountinfo(*text), resolved);
  if (!result.entry) return result;
  result.kind = network_kind(*result.entry);
  result.unsafe_options = unsafe_mount_options(*result.entry);
  return result;
}

std::string describe_mount(const DatabaseMount& mount) {
  if (!mount.entry) return "unknown (the mount table cannot be read)";
  std::ostringstream out;
  out << mount.entry->type << ' ' << mount.entry->source << " on " << mount.entry->mount_point.string() << " (";
  for (std::size_t i = 0; i < mount.entry->options.size(); ++i) out << (i ? "," : "") << mount.entry->options[i];
  out << ')';
  return out.str();
}

}  // namespace intra
