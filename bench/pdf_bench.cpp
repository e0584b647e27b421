// The PDF benchmark: TWORZ_PDF over a print file of 10,000 lines (report
// lines up to 120 characters with Polish letters of code page 852, a form
// feed every 60 lines, now and then a bold or condensed escape code),
// timed with the real clock, best of 3. The run checks the PDF was written
// and holds the pages 10,000 lines make.
//
//   pdf_bench [lines, default 10000] [directory]
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_station.h"
#include "bench_support.h"
#include "print/tworz_pdf.h"

namespace {

using intra::bench::WorkDirectory;

void write_print_file(const std::filesystem::path& path, long lines) {
  std::ofstream out(path, std::ios::binary);
  // "Łódź, żółć" in code page 852.
  const std::string polish = "\x9d\xa2\x64\xab\x2c\x20\xbe\xa2\x88\x86";
  for (long n = 1; n <= lines; ++n) {
    std::string line;
    if (n % 60 == 1) line += '\f';
    if (n % 25 == 0) line += "\x1b" "E";  // bold on
    line += "Poz. " + std::to_string(n) + "  " + polish + "  TOWAR " + std::to_string(n % 997) + "  " +
            std::string(static_cast<std::size_t>(n % 61), n % 2 ? '.' : ' ') + "  " +
            std::to_string(n * 37 % 100000) + ",00";
    if (n % 25 == 0) line += "\x1b" "F";  // bold off
    if (n % 40 == 0) line = "\x0f" + line + "\x12";  // condensed
    line += "\r\n";
    out << line;
  }
}

// The page count the PDF's page tree declares, -1 when it has none.
long pages_in(const std::filesystem::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string tree = "/Type /Pages\n/Count ";
  const std::size_t at = bytes.find(tree);
  return at == std::string::npos ? -1 : std::atol(bytes.c_str() + at + tree.size());
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::stol(argv[1]) : 10000;
  WorkDirectory dir(argc > 2 ? argv[2] : "", "pdf_bench_");
  std::filesystem::create_directories(dir.path() / "rob");
  write_print_file(dir.path() / "rob" / "wydruk01.prn", lines);
  intra::bench::BenchStation station(dir.path(), "pdf_bench");
  double best = 0;
  std::string pdf;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    pdf = intra::TWORZ_PDF("rob\\wydruk01.prn", "wydruk01");
    const double s = intra::bench::seconds_between(start, std::chrono::steady_clock::now());
    if (pdf.empty()) {
      std::fprintf(stderr, "pdf_bench: no PDF was written\n");
      return 1;
    }
    if (run == 0 || s < best) best = s;
  }
  const std::filesystem::path written = station.files().resolve(pdf);
  const long expected_pages = (lines + 59) / 60;
  if (pages_in(written) != expected_pages) {
    std::fprintf(stderr, "pdf_bench: the PDF has %ld pages, not %ld\n", pages_in(written), expected_pages);
    return 1;
  }
  std::printf("pdf: %ld print-file lines into %s (%ld pages, %lld bytes) in %.3f s (best of 3)\n", lines,
              pdf.c_str(), expected_pages, static_cast<long long>(std::filesystem::file_size(written)), best);
  return 0;
}
