/*
 * Prints a whole file on the configured printer. FILETOPRINTER first checks the last key, may ask
 * for a left margin, and resolves the printer name. It then either hands the file to W32TYPEFILE
 * for page drawing or streams its bytes through the raw output device with PRNTYPEFILE.
 */
#include "print/filetoprinter.h"

#include "config/config.h"
#include "print/blank_trim.h"
#include "print/margines.h"
#include "print/printer_platform.h"
#include "print/prntypefile.h"
#include "print/raw_output_device.h"
#include "print/w32typefile.h"
#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/message_window.h"
#include "storage/file_x.h"

namespace intra {
namespace {

// The page range passed to W32TYPEFILE so that every page of the file is drawn.
constexpr long kWholeFileFirst = 0;
constexpr long kWholeFileLast = 999999;
// How long a failed printout's message stays unless a key comes.
constexpr int kFailureSeconds = 5;

std::string text_value(const Value& value) { return value.is_text() ? value.text() : std::string(); }

int asked_margin() {
  // The margin is asked only when the prompt was answered with F5 and a sibling program exists;
  // its width is the count of blanks MARGINES returns.
  if (console().last_key() != key::F(5)) return 0;
  if (!FILE_X("ORSEL.EXE") && !FILE_X("VANTO.EXE")) return 0;
  return static_cast<int>(MARGINES().size());
}

void print_raw(std::string_view file, const std::string& printer, int margin) {
  RawOutputDevice& device = raw_output_device();
  device.set(printer, file);
  const bool read_whole = PRNTYPEFILE(file, margin, device);
  // A failed delivery is reported before a read failure, so at most one message appears.
  const bool delivered = device.close();
  if (!delivered)
    OKNO_("Blad drukarki " + printer + ": " + device.error(), kFailureSeconds);
  else if (!read_whole)
    OKNO_("Blad odczytu " + std::string(file), kFailureSeconds);
}

}  // namespace

std::string configured_printer_name() {
  const std::string name = trim_blanks(text_value(GETCFGVALUE("PRINTERNAME")));
  if (name.empty()) return "LPT1";
  // The test is a prefix match, so any name starting with "DEFAULT" picks the platform's default
  // printer.
  if (name.rfind("DEFAULT", 0) == 0) return printer_platform().default_printer();
  return name;
}

bool FILETOPRINTER(std::string_view file) {
  if (console().last_key() == key::kEsc) return false;
  const int margin = asked_margin();
  const std::string printer = configured_printer_name();
  const std::string type = text_value(GETCFGVALUE("PRINTERTYPE"));
  if (type == "WIN32")
    W32TYPEFILE(file, printer, margin, kWholeFileFirst, kWholeFileLast);
  else
    print_raw(file, printer, margin);
  // True even when printing failed; failures reach the user only as messages.
  return true;
}

}  // namespace intra
