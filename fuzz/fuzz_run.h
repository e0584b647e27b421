#pragma once
// The run's services for the fuzz targets above the storage engine, made
// once per process over the private workspace (fuzz_workspace.h): its file
// system as the run's files, its virtual clock, a console over a virtual
// terminal and an error handler that answers every run-time error with
// Default, as a user giving up would. Nothing waits for real: a timed
// message or a retry loop only moves the virtual clock.
#include <string_view>

#include "fuzz_workspace.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/virtual_terminal.h"

namespace intra::fuzz {

class FuzzRun {
 public:
  static FuzzRun& instance();
  FuzzRun();
  ~FuzzRun();
  FuzzRun(const FuzzRun&) = delete;
  FuzzRun& operator=(const FuzzRun&) = delete;

  Workspace& workspace() { return workspace_; }
  VirtualTerminal& terminal() { return terminal_; }
  Console& console() { return console_; }
  // Run-time errors raised since the last call of take_errors().
  int take_errors();

  // Writes `bytes` as the workspace file `name` (a plain name, no directory).
  void write(std::string_view name, std::string_view bytes);

 private:
  class DefaultAnswers final : public RunErrorHandler {
   public:
    ErrorAnswer handle(const RunError&) override {
      ++raised;
      return ErrorAnswer::Default;
    }
    int raised = 0;
  };

  Workspace& workspace_;
  VirtualTerminal terminal_;
  Console console_;
  DefaultAnswers errors_;
};

}  // namespace intra::fuzz
