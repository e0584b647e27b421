/*
 * Turns a field's picture and the value it edits into a per-position template, a sorted list of
 * editable positions and a few flags, then uses them to check typed characters, to render values
 * into edit buffers and to read buffers back into values. The constructor picks the kind from the
 * value's type, hands the part after "@" to parse_functions and the rest to build_template; all
 * later methods only read the template_, editable_, point_ and decimals_ those two fill. Numbers
 * go through render_number and parse_number, which split digits at integer_end(): the decimal
 * point, or the full width when there is none.
 */
#include "screen/picture.h"

#include "runtime/cp852.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace intra {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr int kNumberIntegerWidth = 10;  // a number without picture, as STR() shows it
constexpr int kMaxDecimals = 9;

// The fewest decimals that show the number without losing anything.
int decimals_of(double number) {
  // The magnitude is at least 1, so the tolerance is absolute for small numbers and relative for
  // large ones. For 2.5, d = 0 gives round(2.5) = 3, off by 0.5; d = 1 gives 25 / 10 = 2.5, off by
  // 0, so the answer is 1.
  const double magnitude = std::max(1.0, std::fabs(number));
  double scale = 1.0;
  // The scale grows by ten after each try. Nine tries cover 0 to 8 decimals; a number that needs
  // more falls through to kMaxDecimals.
  for (int d = 0; d < kMaxDecimals; ++d, scale *= 10.0)
    if (std::fabs(std::round(number * scale) / scale - number) < 1e-9 * magnitude) return d;
  return kMaxDecimals;
}

}  // namespace

Picture::Picture(std::string_view picture, const Value& value) {
  switch (value.type()) {
    case ValueType::Number: kind_ = FieldKind::Number; break;
    case ValueType::Date: kind_ = FieldKind::Date; break;
    case ValueType::Logical: kind_ = FieldKind::Logical; break;
    default: kind_ = FieldKind::Text; break;  // a list cannot be edited: a text of width 0
  }
  std::string_view tmpl = picture;
  // "@!S20 XXX" splits into the functions "!S20" and the template "XXX". Without a blank the whole
  // rest is functions and the template stays empty, so the width then comes from the value.
  if (!picture.empty() && picture.front() == '@') {
    const std::size_t blank = picture.find(' ');
    // The substring starts after the "@" and stops before the blank.
    parse_functions(picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1));
    tmpl = blank == std::string_view::npos ? std::string_view() : picture.substr(blank + 1);
  }
  build_template(tmpl, value);
}

void Picture::parse_functions(std::string_view functions) {
  for (std::size_t i = 0; i < functions.size(); ++i) {
    switch (upper_case_852(functions[i])) {
      case '!': upper_all_ = true; break;
      case 'K': clear_on_first_key_ = true; break;
      case 'R': fixed_not_stored_ = true; break;
      case 'S': {
        int n = 0;
        while (i + 1 < functions.size() && is_digit(functions[i + 1]) && n < 1000) n = n * 10 + (functions[++i] - '0');
        scroll_width_ = n;
        break;
      }
      default: break;  // functions this system never uses are ignored
    }
  }
}

void Picture::build_template(std::string_view tmpl, const Value& value) {
  switch (kind_) {
    case FieldKind::Text:
      // Without a template a text field is one X per character of its value; a value that is not
      // text gives width 0 and no editable positions.
      template_ = tmpl.empty() ? std::string(value.is_text() ? value.text().size() : 0, 'X') : std::string(tmpl);
      for (int p = 0; p < width(); ++p)
        if (std::string_view("XA9N#LY!").find(template_[p]) != std::string_view::npos) editable_.push_back(p);
      break;
    case FieldKind::Number: {
      // A number template with neither 9 nor # is replaced by the default. For example, 3.25 has 2
      // decimals and gets "9999999999.99".
      const bool has_digits = tmpl.find_first_of("9#") != std::string_view::npos;
      if (has_digits) {
        template_ = std::string(tmpl);
      } else {
        const int d = decimals_of(value.number());
        template_ = std::string(kNumberIntegerWidth, '9');
        if (d > 0) template_ += "." + std::string(static_cast<std::size_t>(d), '9');
      }
      const std::size_t point = template_.find('.');
      point_ = point == std::string::npos ? -1 : static_cast<int>(point);
      for (int p = 0; p < width(); ++p) {
        if (template_[p] != '9' && template_[p] != '#') continue;
        editable_.push_back(p);
        // Counts the editable positions right of the point: "999,999.99" has its point at 7 and 2
        // decimals.
        if (point_ >= 0 && p > point_) ++decimals_;
      }
      if (decimals_ == 0) point_ = -1;  // "999." has no decimals to move into
      break;
    }
    case FieldKind::Date:
      template_ = "99.99.9999";  // the run's date format, whatever the picture says
      // The dots at positions 2 and 5 are fixed.
      editable_ = {0, 1, 3, 4, 6, 7, 8, 9};
      break;
    case FieldKind::Logical:
      // Only a template starting with Y (in either case) makes a Y/N field; anything else gives
      // T/F.
      template_ = !tmpl.empty() && upper_case_852(tmpl.front()) == 'Y' ? "Y" : "L";
      editable_ = {0};
      break;
  }
}

int Picture::shown_width() const { return scroll_width_ > 0 ? std::min(scroll_width_, width()) : width(); }

bool Picture::is_editable(int pos) const { return std::binary_search(editable_.begin(), editable_.end(), pos); }

std::optional<char> Picture::accept(int pos, char c) const {
  if (!is_editable(pos)) return std::nullopt;
  const auto u = static_cast<unsigned char>(c);
  // Control characters and DEL are refused at every position.
  if (u < 32 || u == 127) return std::nullopt;
  const char t = template_[pos];
  const char up = upper_case_852(c);
  switch (kind_) {
    case FieldKind::Number:
      // Digits and '-' fit any editable position of a number; a blank or '+' fits only a '#'
      // position. The character is kept as typed.
      if (is_digit(c) || c == '-' || (t == '#' && (c == ' ' || c == '+'))) return c;
      return std::nullopt;
    case FieldKind::Date:
      if (is_digit(c)) return c;
      return std::nullopt;
    case FieldKind::Logical:
      // Either letter pair is accepted and turned into the template's own pair, so typing 'y' into
      // an L field stores 'T'.
      if (up == 'T' || up == 'Y') return t == 'Y' ? 'Y' : 'T';
      if (up == 'F' || up == 'N') return t == 'Y' ? 'N' : 'F';
      return std::nullopt;
    case FieldKind::Text: break;
  }
  const char typed = upper_all_ || t == '!' ? up : c;
  bool ok = false;
  switch (t) {
    case 'X': case '!': ok = true; break;
    case '9': ok = is_digit(c); break;
    case '#': ok = is_digit(c) || c == ' ' || c == '+' || c == '-'; break;
    case 'A': ok = is_letter_852(c); break;
    case 'N': ok = is_letter_852(c) || is_digit(c); break;
    case 'L': ok = up == 'T' || up == 'F' || up == 'Y' || up == 'N'; break;
    case 'Y': ok = up == 'Y' || up == 'N'; break;
    default: break;
  }
  if (!ok) return std::nullopt;
  // L and Y positions always take the upper-case letter, even without @! or '!'.
  return t == 'L' || t == 'Y' ? up : typed;
}

std::string Picture::blank_buffer() const {
  std::string out = template_;
  for (int p : editable_) out[p] = ' ';
  // Group separators are blank in an empty number; render_number shows them again only between
  // digits.
  if (kind_ == FieldKind::Number) std::replace(out.begin(), out.end(), ',', ' ');
  return out;
}

std::string Picture::buffer_of(const Value& value) const {
  switch (kind_) {
    case FieldKind::Number: return render_number(value.number());
    case FieldKind::Date: return value.date().dtoc();
    case FieldKind::Logical:
      if (template_ == "Y") return value.logical() ? "Y" : "N";
      return value.logical() ? "T" : "F";
    case FieldKind::Text: break;
  }
  const std::string& text = value.text();
  std::string out = template_;
  std::size_t next = 0;  // with @R the value fills the editable positions in turn
  for (int p : editable_) {
    // With @R the text's characters fill the editable positions one after another. Otherwise text
    // index equals buffer position: with "99-999" and "12-345", positions 0, 1, 3, 4 and 5 take
    // text[0], text[1], text[3], text[4] and text[5], and the template's dash stays.
    const std::size_t from = fixed_not_stored_ ? next++ : static_cast<std::size_t>(p);
    const char c = from < text.size() ? text[from] : ' ';
    out[p] = upper_all_ || template_[p] == '!' ? upper_case_852(c) : c;
  }
  return out;
}

Value Picture::value_of(std::string_view buffer, const Value& original) const {
  switch (kind_) {
    case FieldKind::Number: return Value(parse_number(buffer));
    case FieldKind::Date: return Value(Date::from_dtoc(buffer));
    case FieldKind::Logical: return Value(!buffer.empty() && (buffer[0] == 'T' || buffer[0] == 'Y'));
    case FieldKind::Text: break;
  }
  std::string stored;
  if (fixed_not_stored_) {
    for (int p : editable_)
      if (static_cast<std::size_t>(p) < buffer.size()) stored += buffer[p];
  } else {
    stored = std::string(buffer);
  }
  const std::string& before = original.text();
  // Keeps the original's tail: a 40-character text under a 10-position picture stores the 10
  // edited characters followed by original[10..39].
  if (before.size() > stored.size()) stored += before.substr(stored.size());
  return Value(std::move(stored));
}

bool Picture::acceptable(std::string_view buffer) const {
  if (kind_ != FieldKind::Date) return true;
  // A date buffer with no digits at all counts as blank and is accepted as an empty date.
  const bool blank = std::none_of(buffer.begin(), buffer.end(), is_digit);
  return blank || !Date::from_dtoc(buffer).empty();
}

std::string Picture::render_number(double number) const {
  std::string out = blank_buffer();
  // All digits as one integer: 1234.5 with 2 decimals becomes 123450.
  const double scaled = std::round(std::fabs(number) * std::pow(10.0, decimals_));  // half away from zero
  auto overflow = [&] {
    std::string stars = template_;
    for (int p : editable_) stars[p] = '*';
    return stars;
  };
  // The negated test also catches NaN and infinity, and it keeps the value in range for the uint64
  // cast below.
  if (!(scaled < 9e18)) return overflow();
  std::string digits = std::to_string(static_cast<std::uint64_t>(scaled));
  const auto decimals = static_cast<std::size_t>(decimals_);
  // Leading zeros leave at least one integer digit: 0.05 with 2 decimals gives "5", padded to
  // "005", so the integer is "0" and the fraction "05".
  if (digits.size() < decimals + 1) digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string integer = digits.substr(0, digits.size() - decimals);
  const std::string fraction = digits.substr(digits.size() - decimals);
  // The sign is dropped when the value rounds to zero, so -0.001 with 2 decimals shows no minus.
  const bool negative = number < 0 && scaled != 0;

  std::size_t f = 0;
  // Fraction digits go left to right. There are exactly decimals_ editable positions after the
  // point, so f never passes the end of fraction.
  for (int p : editable_)
    if (point_ >= 0 && p > point_) out[p] = fraction[f++];
  const bool has_integer_positions = !editable_.empty() && editable_.front() < integer_end();
  if (integer == "0" && !has_integer_positions) integer.clear();  // ".99" shows 0.5 as ".50"

  std::size_t left = integer.size();  // integer digits not placed yet
  bool sign_placed = !negative;
  // Fills right to left. Digits come first, then one '-' on the next free editable position, and a
  // comma shows only while digits remain to its left. "9,999" shows 1234 as "1,234" and shows 12
  // as "   12".
  for (int p = integer_end() - 1; p >= 0; --p) {
    if (is_editable(p)) {
      if (left > 0) {
        out[p] = integer[--left];
      } else if (!sign_placed) {
        out[p] = '-';
        sign_placed = true;
      }
    } else if (template_[p] == ',') {
      out[p] = left > 0 ? ',' : ' ';
    }
  }
  // Digits or a sign that found no position turn the whole field into stars: -999 in "999" has no
  // room for the minus.
  if (left > 0 || !sign_placed) return overflow();
  return out;
}

double Picture::parse_number(std::string_view buffer) const {
  std::string integer, fraction;
  bool negative = false;
  // A '-' anywhere in the editable positions makes the number negative. Digits split at
  // integer_end, every other character is skipped, and reading stops at the end of the buffer.
  for (int p : editable_) {
    if (static_cast<std::size_t>(p) >= buffer.size()) break;
    const char c = buffer[p];
    if (c == '-') negative = true;
    if (!is_digit(c)) continue;
    (p < integer_end() ? integer : fraction) += c;
  }
  // Empty parts become "0", so the text is always of the form "int.frac": " 12.5 " in a "999.99"
  // buffer reads "12.5".
  const std::string text = (integer.empty() ? "0" : integer) + "." + (fraction.empty() ? "0" : fraction);
  double value = 0;
  // If from_chars fails, value keeps its 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return negative ? -value : value;
}

void Picture::align_integer_part(std::string& buffer) const {
  // Only a numeric buffer of exactly the template's width is touched.
  if (kind_ != FieldKind::Number || buffer.size() != template_.size()) return;
  std::string integer;
  bool negative = false;
  std::vector<int> positions;
  for (int p : editable_) {
    if (p >= integer_end()) break;
    positions.push_back(p);
    if (buffer[p] == '-') negative = true;
    if (is_digit(buffer[p])) integer += buffer[p];
  }
  if (negative) integer.insert(0, 1, '-');
  // When more characters were gathered than positions exist, only the rightmost ones are kept, so
  // a sign that does not fit is lost.
  if (integer.size() > positions.size()) integer.erase(0, integer.size() - positions.size());
  const std::size_t pad = positions.size() - integer.size();
  // For example, integer positions 0 to 4 holding "12   " give integer "12" and pad 3, so the
  // result is "   12".
  for (std::size_t i = 0; i < positions.size(); ++i) buffer[positions[i]] = i < pad ? ' ' : integer[i - pad];
  for (int p = 0; p < integer_end(); ++p)
    if (template_[p] == ',') buffer[p] = ' ';  // shown again once the value is formatted on leaving
}

}  // namespace intra
