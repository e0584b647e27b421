#pragma once
// The drawing of a print file on a Windows printer, block by block: the
// state W32TYPEFILE keeps while it prints (the line number, the font stack,
// the bottom limit) and its helpers PARSESTREAM, OUTPRINTER, ESCDECODE,
// SAVEFONT/RESTFONT and PRINTBITMAP. ESCREAD is escape_sequence.h, POLSKIE
// polskie.h.
//
// Blocks: W32TYPEFILE reads up to kRenderBlockSize bytes at a time;
// PARSESTREAM stops once the next byte to look at is the 19990th of the
// block or later, so that the last ten bytes are only ever read as the
// continuation of a sequence that began before them, and the next block is
// read from that byte.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "print/escape_sequence.h"
#include "print/win32_printer.h"

namespace intra {

inline constexpr std::size_t kRenderBlockSize = 20000;
// PARSESTREAM's last byte to look at, counted from 1.
inline constexpr std::size_t kRenderBlockEnd = 19990;

class PrintFileRenderer {
 public:
  // The printer is created, its document started and its margins set:
  // the bottom limit is taken from them.
  PrintFileRenderer(Win32Printer& printer, long last_line);

  // Draws one block. `consumed` is how many of its bytes were dealt with:
  // the next block starts there. False when the last wanted line ended.
  bool PARSESTREAM(std::string_view block, std::size_t& consumed);

  // Draws a stretch of text at the current position, bytes below 0x20 as
  // blanks.
  void OUTPRINTER(std::string_view text);
  // Carries out an accepted sequence; false for one to be drawn as text.
  bool ESCDECODE(const EscapeSequence& seq);
  void SAVEFONT();
  void RESTFONT();
  // Draws the bitmap `file` stretched into the four numbers (x, y, width,
  // height); nothing without a name, without the file or with fewer than
  // four numbers.
  void PRINTBITMAP(const std::string& file, const std::vector<long>& numbers);

  long line() const { return line_; }
  int bottom_limit() const { return bottom_limit_; }

 private:
  void line_end();
  void new_page();

  Win32Printer& printer_;
  long last_line_;
  long line_ = 1;
  int bottom_limit_;
  // The font stack: what SAVEFONT took from the printer, and what the
  // escape codes set last.
  std::string saved_face_;
  int saved_points_ = 0;
  int saved_pitch_ = 0;
  int weight_ = 0;
  bool italic_ = false;
  bool underline_ = false;
};

}  // namespace intra
