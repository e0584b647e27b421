#pragma once
// The printers of this computer as the print routines see them: the
// installed printers are the spooler's destinations, one of which may be
// the default; a job is either raw bytes the printer receives unchanged
// or a rendered document (a PDF file) the spooler prints. The real one
// talks to the spooler through libcups (cups_printer_platform.h); tests
// install a fake that records the jobs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace intra {

class PrinterPlatform {
 public:
  virtual ~PrinterPlatform() = default;

  // The names of the installed printers.
  virtual std::vector<std::string> destinations() = 0;
  // GETDEFAULTPRINTER: the default destination, "" when there is none.
  virtual std::string default_printer() = 0;
  // ISPRINTER: the default destination exists, accepts jobs and is not
  // stopped.
  virtual bool is_printer() = 0;
  // True when `name` is an installed printer (any case).
  virtual bool is_destination(std::string_view name) = 0;
  // Sends `bytes` to printer `name` as one raw job titled `title`; false
  // (with the reason in `error`) when the spooler refused it.
  virtual bool submit_raw(std::string_view name, std::string_view title, std::string_view bytes,
                          std::string& error) = 0;
  // Sends the PDF file `pdf_file` (a POSIX path) to printer `name` as one
  // job; false with the reason when refused.
  virtual bool submit_pdf(std::string_view name, std::string_view title, const std::string& pdf_file,
                          std::string& error) = 0;
};

// The platform of the run (the spooler unless a test installed another).
PrinterPlatform& printer_platform();
// Installs `platform` for the run; nullptr puts the spooler back.
void set_printer_platform(std::shared_ptr<PrinterPlatform> platform);

}  // namespace intra
