/*
 * Holds the text as a vector of lines, split at CR LF or a lone LF on the way in and joined with
 * CR LF on the way out. Each edit works on one or two lines by index, and row indexes are not
 * checked. A column past a line's end is filled with blanks before a character is placed or a line
 * is joined there.
 */
#include "screen/edited_text.h"

namespace intra {

EditedText::EditedText(std::string_view text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines_.emplace_back(text.substr(start));
      break;
    }
    std::size_t end = lf;
    // Only a CR right before the LF is dropped, so "a\r\nb" gives "a" and "b".
    if (end > start && text[end - 1] == '\r') --end;
    lines_.emplace_back(text.substr(start, end - start));
    start = lf + 1;
  }
}

std::string EditedText::joined() const {
  std::size_t size = 0;
  for (const std::string& l : lines_) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i != 0) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

void EditedText::pad_to(std::string& line, std::size_t col) {
  if (line.size() < col) line.append(col - line.size(), ' ');
}

void EditedText::put(std::size_t row, std::size_t col, char c, bool insert) {
  std::string& l = lines_[row];
  pad_to(l, col);
  // Overwriting at the line's end has nothing to replace, so it appends.
  if (insert || col == l.size()) {
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(col), c);
  } else {
    l[col] = c;
  }
}

void EditedText::split(std::size_t row, std::size_t col) {
  std::string& l = lines_[row];
  std::string rest = col < l.size() ? l.substr(col) : std::string();
  if (col < l.size()) l.erase(col);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(row + 1), std::move(rest));
}

void EditedText::erase(std::size_t row, std::size_t col) {
  std::string& l = lines_[row];
  if (col < l.size()) {
    l.erase(col, 1);
    return;
  }
  if (row + 1 >= lines_.size()) return;
  // Joining "ab" at column 4 gives "ab  " followed by the next line.
  pad_to(l, col);
  join_next(row);
}

void EditedText::join_next(std::size_t row) {
  if (row + 1 >= lines_.size()) return;
  lines_[row] += lines_[row + 1];
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row + 1));
}

void EditedText::insert_line(std::size_t row) {
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(row), std::string());
}

void EditedText::delete_line(std::size_t row) {
  // Emptying the last line instead of erasing it keeps line_count at one or more.
  if (lines_.size() == 1) {
    lines_[0].clear();
    return;
  }
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace intra
