// E_POLE: the value unless it is empty, else the field's content.
#include "intrastat/e_pole.h"

#include "storage/table_operations.h"

namespace intra {
namespace {

bool is_empty(const Value& value) {
  switch (value.type()) {
    case ValueType::Text:
      return value.text().find_first_not_of(" \t\r\n") == std::string::npos;
    case ValueType::Number:
      return value.number() == 0;
    case ValueType::Logical:
      return !value.logical();
    case ValueType::Date:
      return value.date().empty();
    case ValueType::List:
      return value.list().empty();
  }
  return false;
}

}  // namespace

Value E_POLE(std::string_view field, const Value& value) {
  return is_empty(value) ? FIELDGET(field) : value;
}

}  // namespace intra
