#pragma once
// The text the editor works on: its lines (CR LF taken apart on the way
// in, put back on the way out) and the changes the editing keys make.
// Columns may lie beyond a line's end (the cursor moves freely to the
// right); a character typed there pads the line with blanks first.
// Every change touches only the lines it concerns, so a print file of
// many megabytes edits as quickly as a short note.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace intra {

class EditedText {
 public:
  // Lines end with CR LF; a lone LF also ends a line. The text after the
  // last line end is the last line (empty when the text ends with one).
  explicit EditedText(std::string_view text);

  // The lines joined by CR LF (no line end after the last).
  std::string joined() const;

  std::size_t line_count() const { return lines_.size(); }  // never 0
  const std::string& line(std::size_t index) const { return lines_[index]; }

  // The character at `col` is replaced (overwrite) or pushed right
  // (insert).
  void put(std::size_t row, std::size_t col, char c, bool insert);
  // The characters from `col` on move to a new line after `row`.
  void split(std::size_t row, std::size_t col);
  // The character at `col` is removed; at or beyond the line's end the
  // next line is joined on at `col`.
  void erase(std::size_t row, std::size_t col);
  // Line `row + 1` is appended to line `row` (nothing on the last line).
  void join_next(std::size_t row);
  void insert_line(std::size_t row);  // an empty line before `row`
  void delete_line(std::size_t row);  // the last line left is emptied

 private:
  void pad_to(std::string& line, std::size_t col);
  std::vector<std::string> lines_;
};

}  // namespace intra
