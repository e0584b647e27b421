#include "print/view_druk.h"

#include <memory>
#include <string>

#include "print/print_file_name.h"
#include "runtime/ascii_case.h"
#include "print/printer_output.h"
#include "print/report_routines.h"
#include "print/text_viewer.h"
#include "print/viewer_actions.h"
#include "print/viewer_services.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "storage/file_system.h"
#include "storage/file_x.h"
#include "storage/share_mode.h"

namespace intra {
namespace {

// An XML file must begin with its prolog: a line in front of it makes the
// declaration invalid, and hides the character set the prolog declares.
bool xml_file(std::string_view file) {
  return file.size() >= 4 && upper_ascii(file.substr(file.size() - 4)) == ".XML";
}

// Writes the report into `file` with all its lines redirected there. The
// report name AAA.111 asks for goes first, but never into an XML file.
void run_report(std::string_view report, const std::string& file, ReportArguments& arguments) {
  FileSystem& fs = file_system();
  {
    ReportRedirection into_file(file, fs);
    if (FILE_X("AAA.111", fs) && !xml_file(file)) {
      printer_output().text(report);
      printer_output().text("\r\n");
    }
    if (const ReportRoutine* routine = find_report_routine(report)) (*routine)(arguments);
  }
  console().show_cursor(true);
}

// The report's file, held from before its first line until the viewer and
// the PDF made after it are done: exclusively while the report writes it,
// shared from then on (the viewer's own open shares it). Another station
// that declares the same type and month meanwhile cannot erase it, so it
// writes under the next free name (free_print_file_name), and this
// station never shows, prints or mails a file someone else has replaced.
// Empty when the name was taken by another station between choosing and
// holding it; the name is then chosen again.
std::unique_ptr<File> hold_report_file(const std::string& name, FileSystem& fs) {
  std::unique_ptr<File> held = fs.open(name, OpenMode::Create);
  if (!held) return held;
  if (take_share_mode(*held, true) == ShareResult::Conflict) return nullptr;
  return held;
}

constexpr int kChoices = 5;

}  // namespace

bool VIEW_DRUK(std::string_view report, std::string_view file, Value* a1, Value* a2, Value* a3) {
  Console& con = console();
  FileSystem& fs = file_system();
  // Forms are the callers' own objects here; a caller's pending fields are
  // not read again once it gets control back, so nothing is cleared.
  const SavedRegion under = con.save(kMessageTop, kMessageLeft, kMessageSavedBottom, kMessageRight);
  if (FILE_X("KOPIA.TXT", fs)) OKNO_("PRACUJESZ NA KOPII", con);

  std::string shown(file);
  std::unique_ptr<File> held;
  if (!report.empty()) {
    OKNO_("PROSZE CZEKAC ...", "", con);
    for (int choice = 0; choice < kChoices && !held; ++choice) {
      shown = free_print_file_name(file, fs);
      held = hold_report_file(shown, fs);
    }
    ReportArguments arguments;
    for (Value* each : {a1, a2, a3})
      if (each) arguments.push_back(each);
    run_report(report, shown, arguments);
    if (held) take_share_mode(*held, false);
  }

  if (fs.exists(shown))
    READTEXT(shown);
  else
    OKNO_("Brak pliku " + shown, con);

  con.set_colour("");
  con.show_cursor(false);
  con.restore(under);

  ViewerServices& services = viewer_services();
  const std::string request = pdf_request_file();
  if (fs.exists(shown) && services.make_pdf && fs.exists(request)) {
    fs.remove(request);
    services.make_pdf(shown);
  }
  held.reset();
  return true;
}

}  // namespace intra
