#include "print/pdf_line_encoder.h"

#include <utility>

namespace intra::pdf {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBs = '\x08';
constexpr char kFf = '\x0c';
constexpr char kCr = '\r';

// The PCL headers the reports put before large and small print (49 and 50
// bytes).
constexpr std::string_view kLargeHeader =
    "\x1b&l0O\x1b(10U\x1b(s0P\x1b(s6H\x1b(s14V\x1b(s0S\x1b(s0B\x1b(s4101T\x1b(s2Q";
constexpr std::string_view kSmallHeader =
    "\x1b&l0O\x1b(10U\x1b(s0P\x1b(s20H\x1b(s10V\x1b(s0S\x1b(s0B\x1b(s4101T\x1b(s2Q";
static_assert(kLargeHeader.size() == 49 && kSmallHeader.size() == 50);

constexpr std::string_view kCondensed = "\x1b!\x05";  // Epson elite condensed

// The leading codes in the order they are tested, with the size each sets.
constexpr std::pair<std::string_view, int> kLeadingCodes[] = {
    {kLargeHeader, kLargeSize},         {kSmallHeader, kSmallSize},
    {"\x1b" "3\x20", kLargeSize},       {"\x1b" "3\x1c", kLargeSize},
    {"\x1b!!", kLargeSize},             {"\x1b!\x11", kLargeSize},
    {"\x1b!\x01", kLargeSize},          {kCondensed, kSmallSize},
};

// Glyphs of the standard encoding.
constexpr char kLslash = '\xe8';
constexpr char kSmallLslash = '\xf8';
constexpr char kEmdash = '\xd0';

// A code page 852 Polish letter: its base letter and the overlay of its accent.
struct PolishLetter {
  unsigned char in;
  char base;
  Overlay PdfLineState::*accent;
};

constexpr PolishLetter kPolishLetters[] = {
    {0xA4, 'A', &PdfLineState::O_DOL},  {0xA5, 'a', &PdfLineState::O_DOL},
    {0xA8, 'E', &PdfLineState::O_DOL},  {0xA9, 'e', &PdfLineState::O_DOL},
    {0x8F, 'C', &PdfLineState::O_GORA}, {0xE3, 'N', &PdfLineState::O_GORA},
    {0xE0, 'O', &PdfLineState::O_GORA}, {0x97, 'S', &PdfLineState::O_GORA},
    {0x8D, 'Z', &PdfLineState::O_GORA}, {0x86, 'c', &PdfLineState::S_GORA},
    {0xE4, 'n', &PdfLineState::S_GORA}, {0xA2, 'o', &PdfLineState::S_GORA},
    {0x98, 's', &PdfLineState::S_GORA}, {0xAB, 'z', &PdfLineState::S_GORA},
    {0xBD, 'Z', &PdfLineState::K_GORA}, {0xBE, 'z', &PdfLineState::K_DOL},
};

const PolishLetter* polish_letter(char byte) {
  for (const PolishLetter& each : kPolishLetters)
    if (each.in == static_cast<unsigned char>(byte)) return &each;
  return nullptr;
}

bool starts_with(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// Walks the line once, writing the encoded bytes and the accents at the
// columns they land on.
class LineEncoder {
 public:
  LineEncoder(std::string_view line, PdfLineState& state, int size) : line_(line), state_(state), size_(size) {}

  std::string run() {
    while (at_ < line_.size()) step();
    return std::move(out_);
  }
  int size() const { return size_; }

 private:
  void step() {
    const char byte = line_[at_];
    if (byte == kEsc && escape()) return;
    if (byte == kBs && overstrike_mark()) return;
    if ((byte == 'L' || byte == 'l') && starts_with(line_, at_ + 1, "\x08/")) {
      put(byte == 'L' ? kLslash : kSmallLslash);
      at_ += 3;
      return;
    }
    ++at_;
    if (const PolishLetter* letter = polish_letter(byte)) {
      (state_.*(letter->accent)).set(column_);
      put(letter->base);
      return;
    }
    switch (static_cast<unsigned char>(byte)) {
      case 0x9D: put(kLslash); return;       // Ł
      case 0x88: put(kSmallLslash); return;  // ł
      case 0xC4: put(kEmdash); return;       // box-drawing line
      case 0xAF: case 0xAE: return;          // » «
      default: break;
    }
    out_ += byte;
    column_ = byte == kCr ? 0 : column_ + 1;
  }

  // The print headers and the condensed code inside a line are left out;
  // they change the size the next line starts with. Other codes stay.
  bool escape() {
    if (starts_with(line_, at_, kSmallHeader)) return skip(kSmallHeader.size(), kSmallSize);
    if (starts_with(line_, at_, kLargeHeader)) return skip(kLargeHeader.size(), kLargeSize);
    if (starts_with(line_, at_, kCondensed)) return skip(kCondensed.size(), kSmallSize);
    return false;
  }
  bool skip(std::size_t bytes, int size) {
    at_ += bytes;
    size_ = size;
    return true;
  }

  // The accent marks of overstruck letters: backspace "'" is left out, and
  // backspace "," with a form feed right after it.
  bool overstrike_mark() {
    if (starts_with(line_, at_, "\x08'")) {
      at_ += 2;
      return true;
    }
    if (starts_with(line_, at_, "\x08,")) {
      at_ += 2;
      if (at_ < line_.size() && line_[at_] == kFf) ++at_;
      return true;
    }
    return false;
  }

  void put(char byte) {
    out_ += byte;
    ++column_;
  }

  std::string_view line_;
  PdfLineState& state_;
  int size_;
  std::size_t at_ = 0;
  std::size_t column_ = 0;
  std::string out_;
};

}  // namespace

void Overlay::set(std::size_t column) {
  if (column >= flags.size()) return;
  flags[column] = true;
  used = true;
}

void Overlay::clear() {
  flags.fill(false);
  used = false;
}

void PdfLineState::clear_overlays() {
  for (Overlay* each : {&O_GORA, &S_GORA, &O_DOL, &K_GORA, &K_DOL}) each->clear();
}

std::string KODUJ(std::string_view line, PdfLineState& state) {
  state.FONT_SIZ = kSmallSize;
  state.FFONT = "/F2";
  state.ODSTEP = 13;
  state.clear_overlays();
  const std::size_t end = line.find_last_not_of(' ');
  line = end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1);

  int size = state.FONT_NAS == kLargeSize ? kLargeSize : kSmallSize;
  for (const auto& [code, code_size] : kLeadingCodes) {
    if (line.substr(0, code.size()) != code) continue;
    line.remove_prefix(code.size());
    size = code_size;
  }
  state.FONT_POP = size;

  LineEncoder encoder(line, state, size);
  std::string text = encoder.run();
  state.FONT_NAS = encoder.size();
  state.FONT_SIZ = state.FONT_POP == kLargeSize ? kLargeSize : kSmallSize;
  state.FFONT = state.FONT_SIZ == kLargeSize ? "/F1" : "/F2";
  return text;
}

}  // namespace intra::pdf
