// Fuzz target of the print-file viewer: whatever a print file holds and
// whichever moving keys are typed, READTEXT shows windows whose rows are
// the lines a reading of the whole file finds from the window's first
// offset (FILL_ARRAY), the screen shows them from the horizontal offset,
// and every key ends; in a file whose lines fit the viewer (at most 748
// bytes), moving back with REWIND lands exactly on the line starts the
// whole-file model gives, so Up, PgUp, Down, PgDn, Ctrl+PgUp and Ctrl+PgDn
// show the window the model expects.
//
// Build and run (clang only), with the other targets:
//   bash fuzz/run_all_fuzz.sh [build-dir] [seconds] viewer_fuzz
// One input: build-fuzz/fuzz/viewer_fuzz FILE. The seeds come from
// build-fuzz/fuzz/make_parser_seeds fuzz/corpus.
//
// Input layout: 1 byte n (taken modulo 33), then n key bytes (each chooses
// one of the moving keys, modulo 11), then the print file p.prn. The run
// types each key, then Alt+K (the calculator's key, here the check of the
// window), and Esc at the end.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_run.h"
#include "invariant.h"
#include "print/text_viewer.h"
#include "print/viewer_services.h"
#include "screen/key_codes.h"

namespace intra::fuzz {
namespace {

constexpr int kRows = WYSOKOSC_OKNA;
constexpr std::size_t kPiece = 748;       // the widest line shown whole
constexpr std::size_t kReadSize = 750;    // one read of the line reader

constexpr int kMovingKeys[] = {key::kUp,        key::kPgUp,      key::kDown,  key::kPgDn,
                               key::kCtrlPgUp,  key::kCtrlPgDn,  key::kRight, key::kLeft,
                               key::kEnd,       key::kHome,      key::kEnter};

struct Line {
  std::string text;
  std::uint64_t next = 0;
};

// The line at `pos` as the whole file gives it: up to the first CR LF when
// that leaves at most 748 bytes, else a piece of 748 bytes; a last line
// without CR LF whole when shorter than one read, else in pieces too.
Line model_line(std::string_view file, std::uint64_t pos) {
  if (pos >= file.size()) return {"", file.size()};
  const std::size_t crlf = file.find("\r\n", pos);
  const std::size_t rest = (crlf == std::string_view::npos ? file.size() : crlf) - pos;
  if (crlf != std::string_view::npos && rest <= kPiece) return {std::string(file.substr(pos, rest)), crlf + 2};
  if (crlf == std::string_view::npos && rest < kReadSize) return {std::string(file.substr(pos)), file.size()};
  return {std::string(file.substr(pos, kPiece)), pos + kPiece};
}

// What the harness expects of the viewer after each key.
struct Expectation {
  std::string_view file;
  std::vector<std::uint64_t> starts;  // every line start from 0
  bool exact = true;                  // no line longer than the viewer shows whole
  std::size_t top = 0;                // index in `starts` of the first row (exact files)
  int offset = 1;                     // WYROWN
  int checks = 0;

  explicit Expectation(std::string_view bytes) : file(bytes) {
    for (std::uint64_t pos = 0; pos < file.size(); pos = model_line(file, pos).next) starts.push_back(pos);
    for (std::size_t from = 0; from < file.size();) {
      const std::size_t crlf = file.find("\r\n", from);
      const std::size_t end = crlf == std::string_view::npos ? file.size() : crlf;
      if (end - from > kPiece) exact = false;
      from = crlf == std::string_view::npos ? file.size() : crlf + 2;
    }
  }
  std::size_t lines() const { return starts.size(); }

  void key(int k) {
    const std::size_t n = lines();
    switch (k) {
      case key::kUp: top = top > 0 ? top - 1 : 0; break;
      case key::kPgUp: top = top > static_cast<std::size_t>(kRows) ? top - kRows : 0; break;
      case key::kDown:
        if (top + kRows < n) ++top;
        break;
      case key::kPgDn:
        if (top + kRows < n) top += kRows;
        break;
      case key::kCtrlPgUp: top = 0; break;
      case key::kCtrlPgDn: top = n > static_cast<std::size_t>(kRows) ? n - kRows : 0; break;
      case key::kRight: offset = offset < kLastOffset ? offset + 8 : kLastOffset; break;
      case key::kLeft: offset = offset > 8 ? offset - 8 : 1; break;
      case key::kEnd: offset = offset < 400 ? offset + 40 : kLastOffset; break;
      case key::kHome: offset = offset > 40 ? offset - 40 : 1; break;
      case key::kEnter: offset = 1; break;
      default: break;
    }
  }

  void check(const TextViewer& viewer, const Console& con) {
    ++checks;
    require(viewer.TEXT_EOF() == file.size(), "TEXT_EOF is the file's size");
    require(viewer.WYROWN() == offset, "the horizontal offset follows the keys");
    std::uint64_t pos = viewer.TEX1(1);
    require(pos <= file.size(), "the window starts inside the file");
    if (exact) {
      const std::uint64_t want = top < lines() ? starts[top] : file.size();
      require(pos == want, "the window starts on the line the keys lead to");
    }
    for (int row = 1; row <= kRows; ++row) {
      const Line line = model_line(file, pos);
      if (pos < file.size()) {
        require(viewer.TEX1(row) == pos && viewer.TEX2(row) == line.text, "a row holds the file's next line");
        pos = line.next;
      } else {
        require(viewer.TEX1(row) == file.size() && viewer.TEX2(row).empty(), "rows after the end are empty");
      }
      const std::string& text = viewer.TEX2(row);
      const auto from = static_cast<std::size_t>(offset - 1);
      std::string shown = from < text.size() ? text.substr(from, SZEROKOSC_OKNA) : std::string();
      shown.resize(SZEROKOSC_OKNA, ' ');
      require(con.screen().row_text(row - 1) == shown, "the screen shows the row from the offset");
    }
  }
};

}  // namespace
}  // namespace intra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace intra;
  using namespace intra::fuzz;
  static FuzzRun& run = FuzzRun::instance();
  if (size < 1) return -1;
  const std::size_t count = std::min<std::size_t>(data[0] % 33, size - 1);
  std::vector<int> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back(kMovingKeys[data[1 + i] % std::size(kMovingKeys)]);
  const std::string_view file(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);
  run.write("p.prn", file);

  Expectation expected(file);
  TextViewer viewer("p.prn", run.console(), run.workspace().files());
  // Keys 100 ms apart, as a person types them, so that no repaint drops one.
  std::vector<int> typed;
  for (const int k : keys) {
    typed.push_back(k);
    typed.push_back(key::kAltK);
  }
  typed.push_back(key::kAltK);
  typed.push_back(key::kEsc);
  std::chrono::milliseconds at(0);
  for (const int k : typed) run.terminal().type_after(at += std::chrono::milliseconds(100), {k});

  // The first check sees the first window; each further one follows a key.
  std::size_t next = 0;
  viewer_services().kalk = [&] {
    expected.check(viewer, run.console());
    if (next < keys.size()) expected.key(keys[next++]);
  };
  // The first Alt+K checks the window after the first key: apply it first.
  if (!keys.empty()) expected.key(keys[next++]);
  viewer.READTEXT();
  viewer_services().kalk = nullptr;
  require(run.terminal().keys_left() == 0, "every key typed reached the viewer");
  require(expected.checks == static_cast<int>(keys.size()) + 1, "every check ran");
  return 0;
}
