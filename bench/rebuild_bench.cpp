// The full rebuild benchmark: INIT_NTX with the start argument "888" as a
// lone station over a demo database (bench/run makes one with `dbtool demo
// DIR --lines 1000000` and gives each run a fresh copy).
//
//   rebuild_bench DIR [--old-documents]
//
// --old-documents first takes CENA_N out of dow and NIP_KRAJ out of dowod
// (straight in the files, not timed), so that the run rebuilds both to
// their current structure (copied out, created anew, appended back) before
// indexing them, as after an upgrade of the system.
//
// Timed with the real clock from the call of INIT_NTX to its return; the
// run checks it reached the end (INIT_NTX true, every table open in its
// area again, dow holding every line with its three indexes, the upgraded
// tables carrying the field again).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench_station.h"
#include "database/init_ntx.h"

namespace intra::bench {
namespace {

using RealClock = std::chrono::steady_clock;

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "rebuild_bench: %s\n", why.c_str());
  std::exit(1);
}

std::uint32_t le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

void put_le(unsigned char* p, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Rewrites the table file without the field `name`: its descriptor and its
// bytes in every record go, the header and record lengths shrink. The
// table's indexes stay as they are (the rebuild builds them anew).
void remove_field(const std::filesystem::path& path, std::string_view name) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) die("cannot open " + path.string());
  unsigned char head[32];
  if (::pread(fd, head, 32, 0) != 32) die("cannot read the header of " + path.string());
  const std::uint32_t header_length = le(head + 8, 2);
  const std::uint32_t record_length = le(head + 10, 2);
  std::vector<unsigned char> header(header_length);
  if (::pread(fd, header.data(), header_length, 0) != static_cast<ssize_t>(header_length)) die("short header");
  std::uint32_t offset = 1, removed_at = 0, width = 0;
  std::size_t slot = 0;
  for (std::size_t d = 32; d + 32 <= header_length && header[d] != 0x0D; d += 32) {
    const std::string field(reinterpret_cast<const char*>(&header[d]), strnlen(reinterpret_cast<const char*>(&header[d]), 11));
    const std::uint32_t w = header[d + 11] == 'C' ? le(&header[d + 16], 2) : header[d + 16];
    if (field == name) {
      removed_at = offset;
      width = w;
      slot = d;
    }
    offset += w;
  }
  if (slot == 0) die(std::string("no field ") + std::string(name) + " in " + path.string());
  std::vector<unsigned char> out(header.begin(), header.begin() + static_cast<long>(slot));
  out.insert(out.end(), header.begin() + static_cast<long>(slot) + 32, header.end());
  const std::uint32_t new_record = record_length - width;
  put_le(&out[8], header_length - 32, 2);
  put_le(&out[10], new_record, 2);

  const std::filesystem::path temporary = path.string() + ".new";
  const int to = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (to < 0) die("cannot write " + temporary.string());
  std::vector<unsigned char> block(record_length * 4096), shorter;
  off_t at = header_length;
  auto write_all = [&](const std::vector<unsigned char>& bytes) {
    if (::write(to, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) die("write failed");
  };
  write_all(out);
  for (;;) {
    const ssize_t got = ::pread(fd, block.data(), block.size(), at);
    if (got <= 0) break;
    at += got;
    const std::size_t records = static_cast<std::size_t>(got) / record_length;
    shorter.clear();
    for (std::size_t r = 0; r < records; ++r) {
      const unsigned char* rec = &block[r * record_length];
      shorter.insert(shorter.end(), rec, rec + removed_at);
      shorter.insert(shorter.end(), rec + removed_at + width, rec + record_length);
    }
    if (static_cast<std::size_t>(got) % record_length != 0) shorter.push_back(0x1A);
    write_all(shorter);
  }
  ::close(fd);
  ::close(to);
  std::filesystem::rename(temporary, path);
}

// The month directory of the company record: the last field BMR (mm.yy)
// read by the engine through a station's run is more than this needs, so
// the month is found as the one directory yy/mm holding dow.dbf.
std::filesystem::path month_directory(const std::filesystem::path& dir) {
  for (const auto& year : std::filesystem::directory_iterator(dir)) {
    if (!year.is_directory() || year.path().filename().string().size() != 2) continue;
    for (const auto& month : std::filesystem::directory_iterator(year.path()))
      if (std::filesystem::exists(month.path() / "dow.dbf")) return month.path();
  }
  die("no month directory with dow.dbf in " + dir.string());
}

}  // namespace
}  // namespace intra::bench

int main(int argc, char** argv) {
  using namespace intra;
  using namespace intra::bench;
  std::filesystem::path dir;
  bool old_documents = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--old-documents") old_documents = true;
    else if (!a.starts_with("--") && dir.empty()) dir = argv[i];
    else die("usage: rebuild_bench DIR [--old-documents]");
  }
  if (dir.empty()) die("usage: rebuild_bench DIR [--old-documents]");
  const std::filesystem::path month = month_directory(dir);
  if (old_documents) {
    remove_field(month / "dow.dbf", "CENA_N");
    remove_field(month / "dowod.dbf", "NIP_KRAJ");
  }

  BenchStation station(dir, "rebuild_bench");
  publics().set("WWW", "888");
  DBSELECTAREA(1);
  if (!DBUSEAREA("firma", "firma", true)) die("firma cannot be opened");
  const double cpu_start = cpu_seconds();
  const auto start = RealClock::now();
  const bool ok = INIT_NTX();
  const double seconds = seconds_between(start, RealClock::now());
  const double cpu = cpu_seconds() - cpu_start;
  if (!ok) die("INIT_NTX did not run to its end");

  // The run reached its end: the tables open for work with their indexes.
  DBSELECTAREA(5);
  const long lines = static_cast<long>(LASTREC());
  if (!USED() || area(5).index_count() != 3) die("dow is not open with its three indexes");
  if (FIELDPOS("CENA_N") == 0) die("dow lacks CENA_N after the run");
  DBSELECTAREA(6);
  if (!USED() || FIELDPOS("NIP_KRAJ") == 0) die("dowod is not open with NIP_KRAJ after the run");
  DBCLOSEALL();
  std::printf("rebuild (start argument 888%s): %ld document lines, cpu %.3f s, in %.3f s\n",
              old_documents ? ", dow and dowod upgraded" : "", lines, cpu, seconds);
  return 0;
}
