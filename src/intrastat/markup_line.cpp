/*
 * Appends the pieces of one line to text_, which starts as the indentation. has_content_ adds a
 * blank before every attribute except a continuation line's first.
 */
#include "intrastat/markup_line.h"

namespace intra::ist {

MarkupLine& MarkupLine::open(std::string_view element) {
  text_ += '<';
  text_ += element;
  has_content_ = true;
  return *this;
}

MarkupLine& MarkupLine::attribute(std::string_view name, std::string_view value) {
  if (has_content_) text_ += ' ';
  text_ += name;
  text_ += "=\"";
  text_ += value;
  text_ += '"';
  has_content_ = true;
  return *this;
}

MarkupLine& MarkupLine::ends_open() {
  text_ += '>';
  return *this;
}

MarkupLine& MarkupLine::ends_empty() {
  text_ += " />";
  return *this;
}

}  // namespace intra::ist
