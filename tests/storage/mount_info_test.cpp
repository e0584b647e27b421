/*
 * Tests the reading of the kernel's mountinfo table and the questions asked of it: which mount
 * holds a path, whether it is a network share, and which of its options the tests count as unsafe.
 * parse_mountinfo turns text into entries, mount_holding picks the entry for a path, and
 * network_kind and unsafe_mount_options judge that entry. The last test installs a FakeMountTable
 * for a scope, so database_mount reads that text instead of the real table until the scope ends.
 */
#include "storage/mount_info.h"

#include <gtest/gtest.h>

#include "storage/fake_mount_table.h"
#include "storage/temp_directory.h"

namespace intra {
namespace {

using testing::FakeMountTable;
using testing::mountinfo_with;

TEST(MountInfo, ParsesKernelLinesWithOptionalFieldsAndEscapes) {
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
      "35 22 0:30 / /mnt/hurt\\040nowa rw,nosuid shared:7 master:2 - cifs //srv/hurt rw,vers=3.1.1,cache=strict,nobrl\n"
      "garbage line without separator\n"
      "36 22 0:31 / /mnt/nfs rw - nfs4 srv:/x rw,vers=4.2,local_lock=none\n";
  // The line without a " - " separator is dropped, which leaves 3 entries; the optional fields
  // such as shared:7 and master:2 are skipped.
  const auto mounts = parse_mountinfo(text);
  ASSERT_EQ(mounts.size(), 3u);
  // The kernel writes a space in a path as backslash-040, and the parser turns it back into a
  // space.
  EXPECT_EQ(mounts[1].mount_point, "/mnt/hurt nowa");
  EXPECT_EQ(mounts[1].type, "cifs");
  EXPECT_EQ(mounts[1].source, "//srv/hurt");
  // The options are the mount options before the separator (rw,nosuid) followed by the superblock
  // options after the source (rw,vers=3.1.1,cache=strict,nobrl), with a duplicate rw kept.
  EXPECT_EQ(mounts[1].options, (std::vector<std::string>{"rw", "nosuid", "rw", "vers=3.1.1", "cache=strict", "nobrl"}));
  EXPECT_EQ(network_kind(mounts[0]), NetworkKind::Local);
  EXPECT_EQ(network_kind(mounts[1]), NetworkKind::Cifs);
  EXPECT_EQ(network_kind(mounts[2]), NetworkKind::Nfs);
}

TEST(MountInfo, TheLongestMountPointHoldsAPathAndALaterMountHidesAnEarlierOne) {
  const auto mounts = parse_mountinfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 0:30 / /mnt rw - tmpfs tmpfs rw\n"
      "3 2 0:31 / /mnt/hurt rw - cifs //a/old rw\n"
      "4 2 0:32 / /mnt/hurt rw - cifs //a/new rw\n");
  // Entries 3 and 4 share /mnt/hurt, and the later one, //a/new, wins.
  EXPECT_EQ(mount_holding(mounts, "/mnt/hurt/24/05")->source, "//a/new");
  // /mnt/hurtownia begins with the characters /mnt/hurt but is not under that directory, so the
  // match falls back to /mnt.
  EXPECT_EQ(mount_holding(mounts, "/mnt/hurtownia")->type, "tmpfs");  // a prefix of a name is no parent
  EXPECT_EQ(mount_holding(mounts, "/home/x")->type, "ext4");
  // An empty mount list gives an empty (falsy) result rather than a root entry.
  EXPECT_FALSE(mount_holding({}, "/home/x"));
}

struct OptionCase {
  const char* type;
  const char* options;
  std::vector<std::string> unsafe;
};

TEST(MountInfo, OptionsThatLoseLocksOrWrites) {
  const OptionCase cases[] = {
      {"cifs", "rw,vers=3.1.1,cache=strict", {}},
      {"cifs", "rw,cache=none", {}},
      {"cifs", "rw,cache=strict,nobrl", {"nobrl"}},
      {"cifs", "rw,cache=loose", {"cache=loose"}},
      {"smb3", "rw,nobrl,cache=loose", {"nobrl", "cache=loose"}},
      {"nfs", "rw,vers=3,local_lock=none", {}},
      {"nfs", "rw,vers=3,nolock,local_lock=all", {"nolock", "local_lock=all"}},
      {"nfs4", "rw,local_lock=posix", {"local_lock=posix"}},
      {"nfs4", "rw,local_lock=flock", {}},  // flock() only: the engine's fcntl locks still reach the server
      {"ext4", "rw,nobrl,cache=loose", {}},  // meaningless on a local disk
  };
  // The unsafe options come back in the order they appear, as in "rw,nobrl,cache=loose" giving
  // {nobrl, cache=loose}.
  for (const OptionCase& c : cases) {
    const auto mounts = parse_mountinfo(mountinfo_with("/mnt/hurt", c.type, c.options));
    // mount_holding is dereferenced without a check, since each generated table mounts /mnt/hurt.
    EXPECT_EQ(unsafe_mount_options(*mount_holding(mounts, "/mnt/hurt")), c.unsafe) << c.type << ' ' << c.options;
  }
}

TEST(MountInfo, TheDatabaseDirectoryThroughTheInstalledTable) {
  testing::TempDirectory dir;
  // The fake mount point uses the canonical path because that is what database_mount compares
  // after resolving the directory.
  const auto canonical = std::filesystem::canonical(dir.path());
  {
    FakeMountTable table(mountinfo_with(canonical.string(), "cifs", "rw,cache=loose"));
    // The path dir/24/../24 does not exist, so it resolves as far as it can, to dir itself, which
    // lies under the fake cifs mount.
    const DatabaseMount mount = database_mount(dir.path() / "24" / ".." / "24");  // not there yet: resolved as far as it exists
    EXPECT_TRUE(mount.network());
    EXPECT_EQ(mount.unsafe_options, std::vector<std::string>{"cache=loose"});
    EXPECT_EQ(describe_mount(mount), "cifs //serwer/hurt on " + canonical.string() + " (rw,relatime,rw,cache=loose)");
  }
  {
    // A table that cannot be read leaves the mount without an entry, and it is then not counted as
    // network.
    FakeMountTable unreadable(std::nullopt);
    const DatabaseMount mount = database_mount(dir.path());
    EXPECT_FALSE(mount.entry);
    EXPECT_FALSE(mount.network());
  }
  // The real table knows the directory's mount.
  EXPECT_TRUE(database_mount(dir.path()).entry);
}

}  // namespace
}  // namespace intra
