/*
 * Keeps a shared DiskSpace counter in step with how much the files under a real file system grow
 * and shrink. Every opened file is wrapped in a DiskFullFile, which charges only the bytes a write
 * adds past the current end and cuts the write down to what is still free. Truncating, removing,
 * replacing over a file and opening it with CreateTruncate return its bytes to the counter. The
 * file system's refused_ and the file's error_ hold an injected ENOSPC, are reported before the
 * real error, and are cleared at the start of the calls that set them.
 */
#include "support/disk_full_file_system.h"

#include <algorithm>
#include <cerrno>

namespace intra::testing {

// With free 10 and wanted 25: got is 10, free becomes 0, taken grows by 10 and full is set.
std::uint64_t DiskSpace::take(std::uint64_t wanted) {
  const std::uint64_t got = std::min(wanted, free);
  free -= got;
  taken += got;
  if (got < wanted) full = true;
  return got;
}

namespace {

class DiskFullFile final : public File {
 public:
  DiskFullFile(std::unique_ptr<File> real, DiskSpace& space) : real_(std::move(real)), space_(space) {}

  long long read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    error_ = 0;
    return real_->read_at(offset, buffer, size);
  }
  long long write_at(std::uint64_t offset, const void* buffer, std::size_t size) override {
    error_ = 0;
    const auto current = real_->size();
    // Without the current size nothing can be charged; error_ is 0, so os_error() gives the real
    // file's error.
    if (!current) return -1;
    const std::uint64_t end = offset + size;
    // Size 100, offset 90, 20 bytes: end 110, growth 10. Offset 150, 10 bytes: growth is 160 - 150
    // = 10, so the gap is not charged.
    const std::uint64_t growth = end > *current ? end - std::max(*current, offset) : 0;
    const std::uint64_t granted = space_.take(growth);
    // Bytes inside the file, and what the disk still had beyond it.
    const std::uint64_t inside = *current > offset ? std::min<std::uint64_t>(*current - offset, size) : 0;
    // A write starting beyond the end fills the gap too; the gap is not
    // charged (the file would be sparse there), only the bytes written.
    const std::uint64_t fits = granted == growth ? size : inside + granted;
    if (fits == 0 && size > 0) {
      error_ = ENOSPC;
      return -1;
    }
    const long long put = real_->write_at(offset, buffer, static_cast<std::size_t>(fits));
    if (put >= 0 && static_cast<std::uint64_t>(put) < fits) space_.give_back(fits - static_cast<std::uint64_t>(put));
    // A short write keeps the reason, as the real file's does (its second
    // write of the rest meets ENOSPC).
    if (put >= 0 && fits < size) error_ = ENOSPC;
    return put;
  }
  std::optional<std::uint64_t> size() override { return real_->size(); }
  bool truncate(std::uint64_t size) override {
    error_ = 0;
    const auto current = real_->size();
    if (!real_->truncate(size)) return false;
    if (current && *current > size) space_.give_back(*current - size);
    return true;
  }
  // Returns at once without reaching the real file.
  bool sync() override { return true; }
  bool lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return real_->lock(offset, length, exclusive);
  }
  bool lock_wait(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return real_->lock_wait(offset, length, exclusive);
  }
  bool unlock(std::uint64_t offset, std::uint64_t length) override { return real_->unlock(offset, length); }
  int os_error() const override { return error_ ? error_ : real_->os_error(); }
  std::uint64_t identity() override { return real_->identity(); }

 private:
  std::unique_ptr<File> real_;
  DiskSpace& space_;
  int error_ = 0;
};

}  // namespace

// A missing path or a directory counts as 0 bytes, so nothing is given back for it.
std::uint64_t DiskFullFileSystem::size_of(std::string_view dos_path) const {
  const auto info = real().info(dos_path);
  return info && !info->directory ? info->size : 0;
}

bool DiskFullFileSystem::remove(std::string_view dos_path) {
  refused_ = 0;
  const std::uint64_t size = size_of(dos_path);
  if (!real().remove(dos_path)) return false;
  space_.give_back(size);
  return true;
}

bool DiskFullFileSystem::replace(std::string_view from, std::string_view to) {
  refused_ = 0;
  const std::uint64_t replaced = size_of(to);
  if (!real().replace(from, to)) return false;
  space_.give_back(replaced);
  return true;
}

// Only the net growth is charged: copying a 300-byte file over a 100-byte one takes 200. If less
// is free, the part taken is returned and ENOSPC refused; a failed real copy also returns the
// charge.
bool DiskFullFileSystem::copy(std::string_view from, std::string_view to) {
  refused_ = 0;
  const std::uint64_t needed = size_of(from);
  const std::uint64_t replaced = size_of(to);
  if (needed > replaced) {
    const std::uint64_t got = space_.take(needed - replaced);
    if (got < needed - replaced) {
      space_.give_back(got);
      refused_ = ENOSPC;
      return false;
    }
  }
  if (real().copy(from, to)) return true;
  if (needed > replaced) space_.give_back(needed - replaced);
  return false;
}

std::unique_ptr<File> DiskFullFileSystem::open(std::string_view dos_path, OpenMode mode) {
  refused_ = 0;
  // The size is read before opening, since CreateTruncate empties the file; it is given back only
  // if the open succeeds.
  const std::uint64_t emptied = mode == OpenMode::CreateTruncate ? size_of(dos_path) : 0;
  auto file = real().open(dos_path, mode);
  if (!file) return nullptr;
  space_.give_back(emptied);
  return std::make_unique<DiskFullFile>(std::move(file), space_);
}

}  // namespace intra::testing
