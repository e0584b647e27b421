#pragma once
// A workstation ready to print: the print-file fixture with a fake printer
// platform (printer "HP", the default and ready, and "Biuro"), the ports
// as files of the test directory, the computer named PC1, vat.ini written
// by the test and a bell that only counts. The raw output device and the
// port choice are left as a run starts them.
#include <string>

#include "config/ini_fixture.h"
#include "fake_printer_platform.h"
#include "runtime/public_variables.h"
#include "print/printer_bell.h"
#include "print/raw_output_device.h"
#include "print_file_fixture.h"
#include "raw_port_environment.h"

namespace intra::testing {

struct PrintingFixture : PrintFileFixture {
  InstalledFakePrinters printers;
  PortEnvironment ports{disk, "lpt1.dev", "lpt2.dev"};
  FakeMachineIdentity identity;
  int bells = 0;

  PrintingFixture() {
    printers->printers = {"HP", "Biuro"};
    printers->default_name = "HP";
    identity.computer_name_value = "PC1";
    set_machine_identity(&identity);
    set_bell([this] { ++bells; });
  }
  ~PrintingFixture() {
    set_bell({});
    set_machine_identity(nullptr);
    raw_output_device().close();
    publics().clear();
  }

  // vat.ini with these lines (CR LF ended).
  void vat_ini(const std::string& lines) { write_bytes("vat.ini", lines); }
  // The printer settings of section "System".
  void system_printer(const std::string& name, const std::string& type = "") {
    vat_ini("[System]\r\nPrinterName=" + name + "\r\nPrinterType=" + type + "\r\n");
  }
  // The bytes of the only job, "(n jobs)" otherwise.
  std::string only_job() const {
    if (printers.fake->jobs.size() != 1) return "(" + std::to_string(printers.fake->jobs.size()) + " jobs)";
    return printers.fake->jobs[0].bytes;
  }
};

}  // namespace intra::testing
