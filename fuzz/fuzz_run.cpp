/*
 * Makes the single FuzzRun per process, which installs its file system, console and counting error
 * handler as run services while it lives.
 */
#include "fuzz_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "raw_file.h"
#include "storage/file_system.h"

namespace intra::fuzz {

FuzzRun& FuzzRun::instance() {
  static FuzzRun run;
  return run;
}

// workspace_ is declared first, so Workspace's constructor has installed its virtual clock before
// terminal_ and console_ read run_clock().
FuzzRun::FuzzRun()
    : workspace_(Workspace::instance()), terminal_(run_clock()), console_(terminal_, run_clock()) {
  set_file_system(&workspace_.files());
  set_console(&console_);
  set_run_error_handler(&errors_);
}

FuzzRun::~FuzzRun() {
  set_run_error_handler(nullptr);
  set_console(nullptr);
  set_file_system(nullptr);
}

int FuzzRun::take_errors() {
  const int raised = errors_.raised;
  errors_.raised = 0;
  return raised;
}

void FuzzRun::write(std::string_view name, std::string_view bytes) {
  write_file(workspace_.directory() / std::string(name), bytes);
}

}  // namespace intra::fuzz
