#include "print/print_file_renderer.h"

#include <algorithm>
#include <cstdlib>

#include "print/bitmap_file.h"
#include "print/polskie.h"
#include "storage/file_system.h"

namespace intra {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kFf = '\f';
constexpr char kEsc = '\x1b';
constexpr char kBs = '\b';

// A form feed with no more than this many bytes of the block after it
// ejects no page: it is the end of the file.
constexpr std::size_t kFormFeedTail = 7;

// Image coordinates beyond this many device units (over four metres at
// 600 dots per inch) are taken as this.
constexpr long kLargestCoordinate = 100000;

// The leading number of an image-line field ("12", " 7", "-3", "40mm");
// 0 when it has none.
long field_number(const std::string& field) {
  const char* text = field.c_str();
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text) return 0;
  return std::clamp(value, -kLargestCoordinate, kLargestCoordinate);
}

}  // namespace

PrintFileRenderer::PrintFileRenderer(Win32Printer& printer, long last_line)
    : printer_(printer), last_line_(last_line), bottom_limit_(printer.page_height() - 2 * printer.top_margin()) {}

bool PrintFileRenderer::PARSESTREAM(std::string_view block, std::size_t& consumed) {
  const std::size_t size = block.size();
  const std::size_t stop = kRenderBlockEnd - 1;  // 0-based
  std::size_t start = 0;                         // of the text not yet drawn
  std::size_t at = 0;
  auto draw_pending = [&](std::size_t until) {
    if (until > start) OUTPRINTER(block.substr(start, until - start));
    start = until;
  };
  while (at < size) {
    std::size_t next = at + 1;
    switch (block[at]) {
      case kCr:
        draw_pending(at);
        if (++line_ > last_line_) {
          consumed = next;
          return false;
        }
        line_end();
        if (next < size && block[next] == kLf) ++next;
        start = next;
        break;
      case kFf:
        draw_pending(at);
        if (size - next > kFormFeedTail) new_page();
        // The byte after the form feed is not looked at: it is drawn with
        // the text that follows.
        start = next;
        next = std::min(at + 2, size);
        break;
      case kEsc: {
        draw_pending(at);
        const EscapeSequence seq = ESCREAD(block, at);
        if (ESCDECODE(seq)) {
          next = seq.end;
          start = next;
        }
        break;
      }
      case kBs:
        // Without its letter among the text not yet drawn (the letter began
        // a sequence or lies in the previous block) the backspace is drawn
        // as a blank.
        if (at > start) {
          draw_pending(at - 1);
          const char mark = next < size ? block[next] : '\0';
          if (next < size) {
            OUTPRINTER(POLSKIE(block[at - 1], mark));
          } else {
            OUTPRINTER(block.substr(at - 1, 1));
          }
          next = std::min(at + 2, size);
          start = next;
        }
        break;
      default:
        break;
    }
    at = next;
    if (at >= stop) break;
  }
  at = std::min(at, size);
  draw_pending(at);
  consumed = at;
  return true;
}

void PrintFileRenderer::OUTPRINTER(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  printer_.TextOut(shown);
}

bool PrintFileRenderer::ESCDECODE(const EscapeSequence& seq) {
  if (!seq.complete) return false;
  if (seq.image) {
    std::vector<long> numbers;
    for (std::size_t i = 2; i < seq.fields.size() && i < 6; ++i) numbers.push_back(field_number(seq.fields[i]));
    PRINTBITMAP(seq.fields.size() > 1 ? seq.fields[1] : std::string(), numbers);
    return true;
  }
  const std::string& command = seq.command;
  const char terminator = seq.terminator;
  const int value = static_cast<int>(seq.value);
  if (command == "&l") {
    if (terminator != 'O') return false;
    printer_.set_landscape(value == 1);
    return true;
  }
  if (command == "&d") {
    if (terminator == '@') {
      underline_ = false;
    } else if (terminator == 'D') {
      underline_ = value == 1;
    } else {
      return false;
    }
    printer_.UnderLine(underline_);
    return true;
  }
  if (command == "&k") return true;
  if (command == "(") return terminator == 'U';
  if (command != "(s") return false;
  switch (terminator) {
    case 'P':
    case 'T':
    case 'Q':
      return true;
    case 'H': {
      FontChange change;
      change.pitch = value;
      printer_.SetFont(change);
      return true;
    }
    case 'V': {
      FontChange change;
      change.points = value;
      printer_.SetFont(change);
      return true;
    }
    case 'S':
      italic_ = value == 1;
      printer_.Italic(italic_);
      return true;
    case 'B':
      weight_ = value * 200;
      printer_.Bold(weight_);
      return true;
    default:
      return false;
  }
}

void PrintFileRenderer::SAVEFONT() {
  saved_face_ = printer_.face_name();
  saved_points_ = printer_.font().points;
  saved_pitch_ = printer_.font().pitch;
}

void PrintFileRenderer::RESTFONT() {
  FontChange change;
  change.face = saved_face_;
  change.points = saved_points_;
  change.pitch = saved_pitch_;
  change.weight = weight_;
  change.underline = underline_;
  change.italic = italic_;
  printer_.SetFont(change);
}

void PrintFileRenderer::PRINTBITMAP(const std::string& file, const std::vector<long>& numbers) {
  if (file.empty() || numbers.size() < 4 || !file_system().exists(file)) return;
  BitmapFile bitmap;
  if (!bitmap.LoadFile(file)) return;
  printer_.DrawBitMap(bitmap, static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                      static_cast<int>(numbers[2]), static_cast<int>(numbers[3]));
}

void PrintFileRenderer::line_end() {
  const int line_height = printer_.line_height();
  if (bottom_limit_ - (printer_.y() + line_height) < line_height) {
    new_page();
  } else {
    printer_.NewLine();
  }
}

void PrintFileRenderer::new_page() {
  SAVEFONT();
  printer_.NewPage();
  RESTFONT();
}

}  // namespace intra
