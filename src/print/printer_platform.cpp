/*
 * Keeps the run's printer platform in one shared pointer, making the libcups one on first use
 * unless another was installed.
 */
#include "print/printer_platform.h"

#include "print/cups_printer_platform.h"

namespace intra {
namespace {

std::shared_ptr<PrinterPlatform>& installed() {
  static std::shared_ptr<PrinterPlatform> platform;
  return platform;
}

}  // namespace

PrinterPlatform& printer_platform() {
  std::shared_ptr<PrinterPlatform>& platform = installed();
  // After set_printer_platform(nullptr) a fresh spooler platform is made here.
  if (!platform) platform = std::make_shared<CupsPrinterPlatform>();
  return *platform;
}

void set_printer_platform(std::shared_ptr<PrinterPlatform> platform) { installed() = std::move(platform); }

}  // namespace intra
