#pragma once
// A process runner that starts nothing and keeps every request, for tests
// of what the viewer would run (the mailer).
#include <vector>

#include "print/process_runner.h"

namespace intra::testing {

struct RecordingRunner : ProcessRunner {
  std::vector<ProcessRequest> runs;
  ProcessResult result{true};  // what the run answers
  ProcessResult run(const ProcessRequest& request) override {
    runs.push_back(request);
    return result;
  }
};

}  // namespace intra::testing
