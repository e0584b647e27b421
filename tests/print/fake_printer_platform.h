#pragma once
// A printer platform for tests: a configurable set of installed printers
// (one of them perhaps the default, accepting jobs or not, stopped or not)
// that records every job submitted instead of printing it. Install it for
// a test with InstalledFakePrinters, which puts the spooler back after.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ascii_case.h"
#include "print/printer_platform.h"

namespace intra::testing {

class FakePrinterPlatform : public PrinterPlatform {
 public:
  struct Job {
    std::string printer;
    std::string title;
    bool raw = true;
    std::string bytes;     // the data of a raw job
    std::string pdf_file;  // the file of a PDF job
  };

  // The installed printers; the default must be one of them to count.
  std::vector<std::string> printers;
  std::string default_name;
  bool accepting = true;
  bool stopped = false;
  // When not empty, every submission is refused with this reason.
  std::string refuse_with;

  std::vector<Job> jobs;

  std::vector<std::string> destinations() override { return printers; }

  std::string default_printer() override { return is_destination(default_name) ? default_name : ""; }

  bool is_printer() override { return !default_printer().empty() && accepting && !stopped; }

  bool is_destination(std::string_view name) override {
    return std::any_of(printers.begin(), printers.end(),
                       [&](const std::string& printer) { return upper_ascii(printer) == upper_ascii(name); });
  }

  bool submit_raw(std::string_view name, std::string_view title, std::string_view bytes,
                  std::string& error) override {
    if (!accept(name, error)) return false;
    jobs.push_back(Job{std::string(name), std::string(title), true, std::string(bytes), ""});
    return true;
  }

  bool submit_pdf(std::string_view name, std::string_view title, const std::string& pdf_file,
                  std::string& error) override {
    if (!accept(name, error)) return false;
    jobs.push_back(Job{std::string(name), std::string(title), false, "", pdf_file});
    return true;
  }

 private:
  bool accept(std::string_view name, std::string& error) {
    if (!refuse_with.empty()) {
      error = refuse_with;
      return false;
    }
    if (!is_destination(name)) {
      error = "no printer named " + std::string(name);
      return false;
    }
    return true;
  }
};

// Installs a fake platform for the life of this object.
struct InstalledFakePrinters {
  std::shared_ptr<FakePrinterPlatform> fake = std::make_shared<FakePrinterPlatform>();
  InstalledFakePrinters() { set_printer_platform(fake); }
  ~InstalledFakePrinters() { set_printer_platform(nullptr); }
  InstalledFakePrinters(const InstalledFakePrinters&) = delete;
  InstalledFakePrinters& operator=(const InstalledFakePrinters&) = delete;
  FakePrinterPlatform* operator->() { return fake.get(); }
};

}  // namespace intra::testing
