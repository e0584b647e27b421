#pragma once
// Running an outside program without the command interpreter: the program
// gets each argument exactly as given, so nothing typed by the user (a mail
// address, a server name) is ever read as a command. Tests install a fake.
#include <filesystem>
#include <string>
#include <vector>

namespace intra {

struct ProcessRequest {
  std::string program;             // a path, or a name looked up on the PATH
  std::vector<std::string> arguments;  // without the program's own name
  std::filesystem::path working_directory;  // empty: the program's own
};

// How a run went: whether the program could be started at all (and when
// not, the system's error code telling why, such as ENOENT for a program
// that is not on the PATH), and the exit status it ended with.
struct ProcessResult {
  bool started = false;
  int os_error = 0;     // why it was not started
  int exit_status = 0;  // its exit code; 128 + the signal when a signal ended it
  ProcessResult(bool was_started, int error = 0, int status = 0)  // NOLINT: a bare bool is a result
      : started(was_started), os_error(error), exit_status(status) {}
  explicit operator bool() const { return started; }
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs the program to its end, its standard output thrown away.
  virtual ProcessResult run(const ProcessRequest& request) = 0;
};

// fork and exec; the child's standard output goes to /dev/null. A failed
// exec is told apart from a program that exits with 127 through a pipe
// closed on exec, which carries the child's errno back.
class PosixProcessRunner final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest& request) override;
};

// The runner of the run (a PosixProcessRunner unless one is installed).
ProcessRunner& process_runner();
void set_process_runner(ProcessRunner* runner);  // nullptr: the real one again

}  // namespace intra
