/*
 * Asks for a PDF name in a framed one-field form and passes the print file and that name to
 * TWORZ_PDF. When the answer is empty, the name is cut from the file's path instead. ScreenKept
 * holds the caller's 25-by-80 screen, cursor and colour, and gives them back however PDF_Z_PLIKU
 * returns.
 */
#include "print/pdf_z_pliku.h"

#include <string>

#include "runtime/public_variables.h"
#include "print/blank_trim.h"
#include "print/tworz_pdf.h"
#include "screen/colour.h"
#include "screen/form.h"
#include "screen/message_window.h"

namespace intra {
namespace {

constexpr int kNameLength = 30;

// The screen, cursor and colour setting of the caller, put back however
// the dialog ends.
class ScreenKept {
 public:
  explicit ScreenKept(Console& con)
      : con_(con), screen_(con.save(0, 0, 24, 79)), row_(con.row()), col_(con.col()), colour_(con.colour_string()) {}
  ~ScreenKept() {
    con_.restore(screen_);
    con_.set_pos(row_, col_);
    con_.set_colour(colour_);
  }
  ScreenKept(const ScreenKept&) = delete;
  ScreenKept& operator=(const ScreenKept&) = delete;

 private:
  Console& con_;
  SavedRegion screen_;
  int row_, col_;
  std::string colour_;
};

std::string ask_pdf_name(Console& con) {
  con.clear();
  Attribute frame = ColourSetting::kDefaultStandard;
  ColourSetting::parse_pair("R+/N", frame);
  con.box(9, 8, 11, 70, BoxType::Double, frame);
  con.set_colour("");
  // NAZWA_PDF exists only while the scope lives. It starts as 30 blanks, so trim_blanks turns an
  // untouched answer into an empty one.
  PublicVariables::PrivateScope scope(publics());
  scope.declare("NAZWA_PDF", Value::blanks(kNameLength));
  Form form(con);
  form.say_get(10, 10, "nazwa pliku PDF:", "NAZWA_PDF");
  form.read();
  return trim_blanks(publics().text("NAZWA_PDF"));
}

}  // namespace

std::string default_pdf_name(std::string_view file) {
  // rob\wydruk01.prn has 16 bytes and gives substr(4, 8) = wydruk01. Names of 8 bytes or fewer use
  // the directory-and-extension rule below, so a.prn gives a.
  if (file.size() > 8) return std::string(file.substr(4, file.size() - 8));
  const std::size_t slash = file.find_last_of("\\/:");
  std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  // A leading dot is kept: .prn stays .prn.
  return std::string(dot == std::string_view::npos || dot == 0 ? base : base.substr(0, dot));
}

std::string PDF_Z_PLIKU(std::string_view file, Console& con, FileSystem& fs) {
  ScreenKept kept(con);
  if (!fs.exists(file)) {
    OKNO_("Brak " + std::string(file), con);
    return {};
  }
  const std::string asked = ask_pdf_name(con);
  return TWORZ_PDF(file, asked.empty() ? default_pdf_name(file) : asked, con, fs);
}

}  // namespace intra
