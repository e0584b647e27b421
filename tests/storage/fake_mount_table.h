#pragma once
// A mount table of the test's own, installed for the object's lifetime:
// the database directory seen as lying on whatever mount the test writes.
#include <optional>
#include <string>

#include "storage/mount_info.h"

namespace intra::testing {

class FakeMountTable final : public MountTable {
 public:
  explicit FakeMountTable(std::optional<std::string> text) : text_(std::move(text)) { set_mount_table(this); }
  ~FakeMountTable() override { set_mount_table(nullptr); }
  FakeMountTable(const FakeMountTable&) = delete;
  FakeMountTable& operator=(const FakeMountTable&) = delete;
  std::optional<std::string> text() const override { return text_; }

 private:
  std::optional<std::string> text_;
};

// One mountinfo line mounting `source` of `type` on `mount_point` with the
// file system's own `options`.
inline std::string mountinfo_line(const std::string& mount_point, const std::string& type, const std::string& source,
                                  const std::string& options) {
  return "101 29 0:52 / " + mount_point + " rw,relatime shared:57 - " + type + " " + source + " " + options + "\n";
}

// The root on a local disk and `mount_point` on the given mount.
inline std::string mountinfo_with(const std::string& mount_point, const std::string& type, const std::string& options) {
  return "29 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n" +
         mountinfo_line(mount_point, type, type == "cifs" ? "//serwer/hurt" : "serwer:/hurt", options);
}

}  // namespace intra::testing
