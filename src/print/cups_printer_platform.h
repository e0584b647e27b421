#pragma once
// The printers of this computer through the CUPS spooler: every CUPS
// destination is an installed printer, the CUPS default destination is the
// default printer, and a job goes to the spooler either as raw data (the
// printer receives the bytes unchanged) or as a PDF file the spooler
// renders. Without a server name the spooler is the one the CUPS client
// configuration names (CUPS_SERVER, client.conf, else the local one);
// with one (a host name or the path of a domain socket) that server.
#include <string>
#include <string_view>
#include <vector>

#include "print/printer_platform.h"

typedef struct _http_s http_t;

namespace intra {

class CupsPrinterPlatform final : public PrinterPlatform {
 public:
  explicit CupsPrinterPlatform(std::string server = "");
  ~CupsPrinterPlatform() override;
  CupsPrinterPlatform(const CupsPrinterPlatform&) = delete;
  CupsPrinterPlatform& operator=(const CupsPrinterPlatform&) = delete;

  std::vector<std::string> destinations() override;
  std::string default_printer() override;
  bool is_printer() override;
  bool is_destination(std::string_view name) override;
  bool submit_raw(std::string_view name, std::string_view title, std::string_view bytes,
                  std::string& error) override;
  bool submit_pdf(std::string_view name, std::string_view title, const std::string& pdf_file,
                  std::string& error) override;

 private:
  // The connection every call uses: the default one, or the own server's
  // (connected on first use, again after a failure).
  http_t* connection(std::string& error);
  // The destination's name as the spooler spells it, "" when none matches.
  std::string spooler_name(std::string_view name);
  // The connection and the spooler's own name of the printer a job goes
  // to; false with the reason when either is missing.
  bool job_target(std::string_view name, http_t*& http, std::string& printer, std::string& error);

  std::string server_;
  http_t* http_ = nullptr;
};

}  // namespace intra
