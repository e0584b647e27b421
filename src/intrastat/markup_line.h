#pragma once
// One line of the declaration file built by the markup rules of the IST
// layout: indentation, an optional opening "<E", attributes name="value"
// (one blank before each, except the first one of a continuation line,
// which follows the indentation directly), and an optional ending ">" or
// " />". Values are taken as given: the caller has already made them safe
// (xml_values.h).
#include <string>
#include <string_view>

namespace intra::ist {

class MarkupLine {
 public:
  explicit MarkupLine(int indent) : text_(static_cast<std::size_t>(indent), ' ') {}

  MarkupLine& open(std::string_view element);
  MarkupLine& attribute(std::string_view name, std::string_view value);
  MarkupLine& ends_open();   // ">" right after the last attribute
  MarkupLine& ends_empty();  // " />"

  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool has_content_ = false;  // an opening or an attribute is on the line
};

}  // namespace intra::ist
