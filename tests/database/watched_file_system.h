#pragma once
// The real file layer with a look-out on opens and erasures, so a test can
// act as another station at the exact moment (grab a file just created,
// keep a copy of a scratch file before it is erased).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"
#include "support/forwarding_file_system.h"

namespace intra::testing {

class WatchedFileSystem final : public ForwardingFileSystem {
 public:
  explicit WatchedFileSystem(FileSystem& real) : ForwardingFileSystem(real) {}

  std::function<void(std::string_view name, OpenMode mode)> before_open;
  std::function<void(std::string_view name)> before_remove;

  bool remove(std::string_view p) override {
    if (before_remove) before_remove(p);
    return real().remove(p);
  }
  std::unique_ptr<File> open(std::string_view p, OpenMode mode) override {
    if (before_open) before_open(p, mode);
    return real().open(p, mode);
  }
};

}  // namespace intra::testing
