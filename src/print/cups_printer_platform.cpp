/*
 * Implements PrinterPlatform on the CUPS client library. Each call gets its connection from
 * connection(): the library's default when no server was named, otherwise one kept in http_.
 * Destinations and the default are fetched fresh on each call through small owners that free the
 * CUPS lists. A printer name is matched to the spooler's spelling without regard to case before
 * any job is created. Raw jobs stream their bytes through create, start, write and finish, while
 * PDF jobs go in one call.
 */
#include "print/cups_printer_platform.h"

#include <cups/cups.h>

#include <cstring>

#include "runtime/ascii_case.h"

namespace intra {
namespace {

// The destinations of a connection, freed when this goes.
class DestinationList {
 public:
  // cupsGetDests2 returns the count and fills dests_, and the destructor hands both back to
  // cupsFreeDests. Copying is deleted so that the list is freed once.
  explicit DestinationList(http_t* http) : count_(cupsGetDests2(http, &dests_)) {}
  ~DestinationList() { cupsFreeDests(count_, dests_); }
  DestinationList(const DestinationList&) = delete;
  DestinationList& operator=(const DestinationList&) = delete;

  // Printers only: an instance (printer/instance) is a set of options on
  // one of them, not another printer.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (int i = 0; i < count_; ++i)
      if (dests_[i].instance == nullptr) result.emplace_back(dests_[i].name);
    return result;
  }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_;
};

// The spooler's default destination, freed when this goes.
class DefaultDestination {
 public:
  // A null name asks for the default destination, and dest_ stays null when there is none.
  explicit DefaultDestination(http_t* http) : dest_(cupsGetNamedDest(http, nullptr, nullptr)) {}
  ~DefaultDestination() {
    if (dest_) cupsFreeDests(1, dest_);
  }
  DefaultDestination(const DefaultDestination&) = delete;
  DefaultDestination& operator=(const DefaultDestination&) = delete;

  const cups_dest_t* get() const { return dest_; }
  // An attribute the spooler reported with the destination, nullptr when it
  // reported none.
  const char* option(const char* name) const { return cupsGetOption(name, dest_->num_options, dest_->options); }

 private:
  cups_dest_t* dest_;
};

// IPP printer-state 5: stopped.
constexpr const char* kStopped = "5";

std::string last_error() {
  const char* text = cupsLastErrorString();
  // An empty message is replaced too, so the returned error text is never empty.
  return text && *text ? text : "the spooler refused the job";
}

}  // namespace

CupsPrinterPlatform::CupsPrinterPlatform(std::string server) : server_(std::move(server)) {}

CupsPrinterPlatform::~CupsPrinterPlatform() {
  if (http_) httpClose(http_);
}

http_t* CupsPrinterPlatform::connection(std::string& error) {
  // CUPS_HTTP_DEFAULT is a null handle that makes the library use its own configured connection,
  // so nothing is stored.
  if (server_.empty()) return CUPS_HTTP_DEFAULT;
  if (!http_) {
    // This asks for encryption only if requested and blocks with a 30000 ms timeout. A failure
    // leaves http_ null, so the next call tries again.
    http_ = httpConnect2(server_.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000,
                         nullptr);
    if (!http_) error = "cannot connect to the spooler at " + server_;
  }
  return http_;
}

std::vector<std::string> CupsPrinterPlatform::destinations() {
  std::string error;
  http_t* http = connection(error);
  // A null handle is a failure only when a server was named. Without one, it is the library's
  // default connection.
  if (!http && !server_.empty()) return {};
  return DestinationList(http).names();
}

std::string CupsPrinterPlatform::default_printer() {
  std::string error;
  http_t* http = connection(error);
  if (!http && !server_.empty()) return "";
  const DefaultDestination dest(http);
  return dest.get() ? dest.get()->name : "";
}

bool CupsPrinterPlatform::is_printer() {
  std::string error;
  http_t* http = connection(error);
  if (!http && !server_.empty()) return false;
  const DefaultDestination dest(http);
  if (!dest.get()) return false;
  // What the spooler did not report is not held against the printer.
  const char* accepting = dest.option("printer-is-accepting-jobs");
  const char* state = dest.option("printer-state");
  // The default counts as ready unless it reports not accepting jobs or state 5.
  return (!accepting || std::strcmp(accepting, "true") == 0) && (!state || std::strcmp(state, kStopped) != 0);
}

std::string CupsPrinterPlatform::spooler_name(std::string_view name) {
  const std::string wanted = upper_ascii(name);
  // Case-insensitive, so "hp" finds a destination spelled "HP".
  for (const std::string& each : destinations())
    if (upper_ascii(each) == wanted) return each;
  return "";
}

bool CupsPrinterPlatform::is_destination(std::string_view name) { return !spooler_name(name).empty(); }

bool CupsPrinterPlatform::job_target(std::string_view name, http_t*& http, std::string& printer, std::string& error) {
  http = connection(error);
  if (!http && !server_.empty()) return false;
  printer = spooler_name(name);
  if (printer.empty()) {
    error = "no printer named " + std::string(name);
    return false;
  }
  return true;
}

bool CupsPrinterPlatform::submit_raw(std::string_view name, std::string_view title, std::string_view bytes,
                                     std::string& error) {
  http_t* http = nullptr;
  std::string printer;
  if (!job_target(name, http, printer, error)) return false;
  const std::string job_title(title);
  // A job id of 0 means that no job was created.
  const int job = cupsCreateJob(http, printer.c_str(), job_title.c_str(), 0, nullptr);
  if (job == 0) {
    error = last_error();
    return false;
  }
  // CUPS_FORMAT_RAW has the spooler pass the bytes through unfiltered, and the final 1 marks this
  // as the job's last document.
  if (cupsStartDocument(http, printer.c_str(), job, job_title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    error = last_error();
    // Cancels the created job so that a job without a document is not left queued.
    cupsCancelJob2(http, printer.c_str(), job, 0);
    return false;
  }
  // Empty data skips the write but still finishes the document.
  const bool written = bytes.empty() || cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  // The document is finished even after a failed write, so the request is closed before the error
  // is reported.
  const bool finished = cupsFinishDocument(http, printer.c_str()) == IPP_STATUS_OK;
  if (!written || !finished) {
    error = last_error();
    return false;
  }
  return true;
}

bool CupsPrinterPlatform::submit_pdf(std::string_view name, std::string_view title, const std::string& pdf_file,
                                     std::string& error) {
  http_t* http = nullptr;
  std::string printer;
  if (!job_target(name, http, printer, error)) return false;
  const std::string job_title(title);
  // cupsPrintFile2 creates the job and sends the file in one call, with 0 meaning failure. The
  // path is opened on the client side.
  if (cupsPrintFile2(http, printer.c_str(), pdf_file.c_str(), job_title.c_str(), 0, nullptr) == 0) {
    error = last_error();
    return false;
  }
  return true;
}

}  // namespace intra
