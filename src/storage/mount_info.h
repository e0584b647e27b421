#pragma once
// The mount that holds the database directory, read from the kernel's
// mount table (/proc/self/mountinfo). On a CIFS or NFS mount this computer
// sees nothing of the opens of other computers, and some mount options
// break what the locking protocol relies on:
// - CIFS `nobrl`, NFS `nolock`, `local_lock=all` or `local_lock=posix`:
//   byte-range locks stay on this machine and never reach the server, so
//   record, file, header and index locks exclude nobody else;
// - CIFS `cache=loose`: data is cached without asking the server, so this
//   station may read a record another station has already changed, and
//   its own writes may reach the server late.
//
//   const DatabaseMount m = database_mount(dir);   // through mount_table()
//   if (m.network() && !m.unsafe_options.empty()) ... refuse to run
//
// The platform part is MountTable (the text of the mount table); tests
// install a fake with set_mount_table.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace intra {

struct MountEntry {
  std::filesystem::path mount_point;
  std::string type;    // "cifs", "smb3", "nfs", "nfs4", "ext4", ...
  std::string source;  // "//server/share", "server:/export", "/dev/sda1"
  // The per-mount and the file system's own options together, as listed.
  std::vector<std::string> options;
};

enum class NetworkKind { Local, Cifs, Nfs };

// One entry per well-formed line of /proc/self/mountinfo, in its order
// (octal escapes such as \040 in paths undone); other lines are skipped.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// The mount whose mount point is the longest leading part of `path` (an
// absolute, already resolved path); of equal ones the last listed, which
// hides those below it. None when nothing matches.
std::optional<MountEntry> mount_holding(const std::vector<MountEntry>& mounts, const std::filesystem::path& path);

NetworkKind network_kind(const MountEntry& mount);

// The options of a network mount that break the locking protocol or lose
// other stations' writes, as they are written in the mount table; empty on
// a local mount or a safe one.
std::vector<std::string> unsafe_mount_options(const MountEntry& mount);

// The mount table's text. The real one reads /proc/self/mountinfo.
class MountTable {
 public:
  virtual ~MountTable() = default;
  // None when the table cannot be read.
  virtual std::optional<std::string> text() const = 0;
};

class ProcMountTable final : public MountTable {
 public:
  std::optional<std::string> text() const override;
};

// The mount table of the run (the real one unless a test installed another).
const MountTable& mount_table();
void set_mount_table(const MountTable* table);  // nullptr: the real one again

// What is known about the mount of one directory.
struct DatabaseMount {
  std::optional<MountEntry> entry;  // none when the mount table could not be read or matched
  NetworkKind kind = NetworkKind::Local;
  std::vector<std::string> unsafe_options;

  bool network() const { return kind != NetworkKind::Local; }
};

// The mount of `directory` (made absolute and resolved first).
DatabaseMount database_mount(const std::filesystem::path& directory);

// One line for people: "cifs //srv/hurt on /mnt/hurt (cache=strict,...)".
std::string describe_mount(const DatabaseMount& mount);

}  // namespace intra
