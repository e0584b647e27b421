// Fuzz target of the key expressions an index file stores as text: whatever
// the text, compiling it either fails with a message or gives an expression
// that evaluates on any record bytes without crashing or hanging, gives
// the same value every time on the same record, and whose value becomes a
// key of the index's size that keeps the value: numbers decode back and
// sort as bytes in their order, dates read back, a search key begins the
// stored key.
//
// Build and run (clang only), with the other targets:
//   bash fuzz/run_all_fuzz.sh [build-dir] [seconds] key_expression_fuzz
// One input: build-fuzz/fuzz/key_expression_fuzz FILE. The seeds come from
// build-fuzz/fuzz/make_parser_seeds fuzz/corpus.
//
// Input layout: key_fuzz_record.h.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "invariant.h"
#include "key_fuzz_record.h"
#include "runtime/value.h"
#include "storage/field_codec.h"
#include "storage/key_encoding.h"
#include "storage/key_expression.h"
#include "storage/record_context.h"

namespace intra::fuzz {
namespace {

// The longest text an index header holds.
constexpr std::size_t kLongestKeyText = 256;

bool same(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  if (a.is_number()) {
    const double x = a.number(), y = b.number();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

KeyType type_of(const Value& v) {
  switch (v.type()) {
    case ValueType::Number: return KeyType::Numeric;
    case ValueType::Date: return KeyType::Date;
    case ValueType::Logical: return KeyType::Logical;
    default: return KeyType::Character;
  }
}

std::string record_bytes(std::string_view source) {
  std::string record(source.substr(0, kKeyRecordLength));
  record.resize(kKeyRecordLength, ' ');
  return record;
}

// The key of one value, checked against the value.
std::string checked_key(const Value& v, const KeyShape& shape) {
  const std::string key = encode_key(v, shape);
  require(key.size() == static_cast<std::size_t>(shape.size), "a key has the index's key size");
  std::string into(key.size(), '\0');
  encode_key_into(v, shape, into.data());
  require(into == key, "a key written into a buffer is the same key");
  if (v.is_list() || type_of(v) != shape.type) return key;

  const std::string search = encode_search_key(v, shape);
  require(search.size() <= key.size() && key.compare(0, search.size(), search) == 0,
          "a search key begins the stored key");
  switch (shape.type) {
    case KeyType::Numeric: {
      if (!std::isfinite(v.number()) || key.find('*') != std::string::npos) break;
      const double back = decode_numeric_key(key).number();
      const double tolerance = 0.5 * std::pow(10.0, -shape.decimals) + 1e-12 * std::fabs(v.number()) + 1e-12;
      require(std::fabs(back - v.number()) <= tolerance, "a numeric key decodes to its number");
      break;
    }
    case KeyType::Date:
      if (!v.date().empty()) require(Date::from_dtos(key).day_number() == v.date().day_number(), "a date key reads back");
      break;
    case KeyType::Logical: require(key == (v.logical() ? "T" : "F"), "a logical key is T or F"); break;
    case KeyType::Character: break;
  }
  return key;
}

}  // namespace
}  // namespace intra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace intra;
  using namespace intra::fuzz;
  static const std::vector<FieldDescriptor> fields = key_record_fields();
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = all.find('\0');
  const std::string_view text = all.substr(0, std::min(nul, kLongestKeyText));
  const std::string_view records = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);
  const std::string first = record_bytes(records);
  const std::string second = record_bytes(records.size() > kKeyRecordLength ? records.substr(kKeyRecordLength) : "");

  RecordContext context(fields, kKeyAlias);
  std::string problem;
  const auto expression = KeyExpression::compile(text, context, problem);
  if (!expression) {
    require(!problem.empty(), "a text that does not compile says why");
    return 0;
  }

  // The index's shape, from the value on a blank record.
  std::string blank(kKeyRecordLength, ' ');
  for (const FieldDescriptor& f : fields) blank_field(f, blank.data() + f.offset);
  context.set_record(blank, 3);
  const Value blank_value = expression->evaluate(context);
  const NumericLayout layout = expression->numeric_layout();
  const auto shape = key_shape_of(blank_value, layout.width, layout.decimals);

  EvaluationFault fault;
  context.set_record(first, 1);
  const Value a = expression->evaluate(context, fault);
  if (!fault.ok()) require(!expression->describe(fault).empty(), "a fault is described");
  require(same(expression->evaluate(context), a), "an expression gives the same value twice");
  context.set_record(second, 2);
  const Value b = expression->evaluate(context);
  context.set_record(first, 1);
  require(same(expression->evaluate(context), a), "a value does not depend on the record before");
  if (!shape) return 0;

  const std::string key_a = checked_key(a, *shape);
  const std::string key_b = checked_key(b, *shape);
  // Numeric keys sort as bytes in the order of their numbers.
  if (shape->type == KeyType::Numeric && a.is_number() && b.is_number() && std::isfinite(a.number()) &&
      std::isfinite(b.number()) && key_a.find('*') == std::string::npos && key_b.find('*') == std::string::npos) {
    if (a.number() < b.number()) require(key_a <= key_b, "a smaller number has a key no greater");
    if (b.number() < a.number()) require(key_b <= key_a, "a smaller number has a key no greater");
  }
  return 0;
}
