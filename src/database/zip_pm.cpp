#include "database/zip_pm.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "database/file_erase.h"
#include "screen/console.h"
#include "storage/file_system.h"

namespace intra {
namespace {

// The whole file read through the file system, in a buffer from malloc
// (libzip frees it with the source); nullopt when it cannot be read.
struct FileBytes {
  void* data = nullptr;
  std::size_t size = 0;
};

std::optional<FileBytes> read_whole(FileSystem& fs, const std::string& path) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return std::nullopt;
  const auto size = file->size();
  if (!size) return std::nullopt;
  FileBytes bytes{std::malloc(*size == 0 ? 1 : *size), static_cast<std::size_t>(*size)};
  if (bytes.data == nullptr) return std::nullopt;
  if (file->read_at(0, bytes.data, bytes.size) != static_cast<long long>(bytes.size)) {
    std::free(bytes.data);
    return std::nullopt;
  }
  return bytes;
}

std::time_t epoch_of(const LocalTime& t) {
  std::tm tm{};
  tm.tm_year = t.date.year() - 1900;
  tm.tm_mon = t.date.month() - 1;
  tm.tm_mday = t.date.day();
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// The entry name: the relative path with "/" for every backslash.
std::string entry_name(const std::string& path) {
  std::string name = path;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

// One call of the writer: the archive opened (created when missing), the
// file added under its entry name, deflated at level 8, and the archive
// written back. True when the archive now holds the file.
bool add_to_archive(FileSystem& fs, const std::string& archive, const std::string& path) {
  auto bytes = read_whole(fs, path);
  if (!bytes) return false;
  int error = 0;
  zip_t* zip = zip_open(fs.resolve(archive).c_str(), ZIP_CREATE, &error);
  if (zip == nullptr) {
    std::free(bytes->data);
    return false;
  }
  zip_source_t* source = zip_source_buffer(zip, bytes->data, bytes->size, 1);
  if (source == nullptr) {
    std::free(bytes->data);
    zip_discard(zip);
    return false;
  }
  const zip_int64_t index = zip_file_add(zip, entry_name(path).c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
  if (index < 0) {
    zip_source_free(source);
    zip_discard(zip);
    return false;
  }
  const auto entry = static_cast<zip_uint64_t>(index);
  bool ok = zip_set_file_compression(zip, entry, ZIP_CM_DEFLATE, 8) == 0;
  if (const auto info = fs.info(path)) ok = zip_file_set_mtime(zip, entry, epoch_of(info->modified), 0) == 0 && ok;
  if (!ok) {
    zip_discard(zip);
    return false;
  }
  if (zip_close(zip) != 0) {
    zip_discard(zip);  // a failed close leaves the archive handle to us
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ZIP_PM(std::string_view archive, std::string_view directory, std::string_view mask,
                                int mode) {
  FileSystem& fs = file_system();
  const std::string prefix = directory.empty() ? std::string() : std::string(directory) + "\\";
  const auto listed = fs.list(prefix + std::string(mask), false);
  const std::string archive_file = std::string(archive) + ".ZIP";
  if (mode == 0 && fs.exists(archive_file)) erase_unless_open(fs, archive_file);

  std::vector<std::string> added;
  for (const auto& entry : listed) {
    const std::string path = prefix + entry.name;
    console().out_line(path);
    if (add_to_archive(fs, archive_file, path)) added.push_back(path);
  }
  return added;
}

}  // namespace intra
