#pragma once
// The raw output device: where the raw printer's bytes go, set by printer
// name (see raw_target.h for the routing). The target is opened at the
// first write, so pointing the device somewhere costs nothing until bytes
// come: a port or file is then opened and written directly (a file created
// or emptied), and for an installed printer the bytes collect until the
// device is closed, when they go to the spooler as one raw job without a
// Ctrl-Z the data ends in. A port or file that cannot be opened is a
// run-time error the user may retry; given up, the printout's bytes are
// dropped and close() tells so.
//
//   RawOutputDevice& device = raw_output_device();
//   device.set("HP_LaserJet", "wydruk01.prn");
//   device.write("\r\n...");
//   if (!device.close()) show(device.error());
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "print/raw_target.h"
#include "storage/file_system.h"

namespace intra {

class RawOutputDevice {
 public:
  RawOutputDevice() = default;
  ~RawOutputDevice();
  RawOutputDevice(const RawOutputDevice&) = delete;
  RawOutputDevice& operator=(const RawOutputDevice&) = delete;

  // Closes the current target and points the device at printer `name`;
  // `title` names a spooler job.
  void set(std::string_view name, std::string_view title = "intrastat");
  const std::string& name() const { return name_; }

  // False when the target could not be opened or a write failed.
  bool write(std::string_view bytes);
  // Writes what is pending, closes the target (a printer's job goes to
  // the spooler) and points the device back at LPT1. False, with the
  // reason in error(), when any of the printout's bytes were lost.
  bool close();
  const std::string& error() const { return error_; }

 private:
  enum class State { Closed, Open, Failed };
  bool open();
  bool flush();
  void fail(const std::string& reason);

  std::string name_;
  std::string title_ = "intrastat";
  State state_ = State::Closed;
  RawTarget target_;
  std::unique_ptr<File> file_;
  std::uint64_t written_ = 0;
  std::string pending_;
  std::string error_;
};

// The device of the run, shared by MOJSET_LPT and FILETOPRINTER.
RawOutputDevice& raw_output_device();

}  // namespace intra
