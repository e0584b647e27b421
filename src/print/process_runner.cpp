/*
 * Runs a program by fork and execvp, handing it the argument list directly, with the child's
 * standard output sent to /dev/null. A close-on-exec pipe carries the child's errno back when
 * chdir or exec fails. The parent reads that pipe before it waits on the child, and reports such a
 * failure as not started. process_runner() returns the installed runner, or else one shared
 * PosixProcessRunner.
 */
#include "print/process_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace intra {

ProcessResult PosixProcessRunner::run(const ProcessRequest& request) {
  // Everything the child needs is made before the fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<std::string> words;
  words.push_back(request.program);
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string directory = request.working_directory.string();

  // The child writes its errno here when it cannot become the program; a
  // successful exec closes the pipe with nothing written.
  int report[2];
  // O_CLOEXEC makes a successful exec close the write end, so the parent's read then sees end of
  // file.
  if (pipe2(report, O_CLOEXEC) != 0) return ProcessResult(false, errno);
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return ProcessResult(false, error);
  }
  if (child == 0) {
    close(report[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
    if (directory.empty() || chdir(directory.c_str()) == 0) execvp(argv[0], argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = write(report[1], &error, sizeof error);
    _exit(127);
  }
  // If the parent kept its own write end open, its read would never see end of file.
  close(report[1]);
  int child_error = 0;
  ssize_t got;
  do {
    got = read(report[0], &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return ProcessResult(false, errno);
  }
  // A whole int read means chdir or exec failed; zero bytes mean the program started.
  if (got == static_cast<ssize_t>(sizeof child_error)) return ProcessResult(false, child_error);
  // A child killed by signal 9 gives 137.
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
  return ProcessResult(true, 0, exit_status);
}

namespace {
ProcessRunner* installed = nullptr;
}

ProcessRunner& process_runner() {
  static PosixProcessRunner real;
  return installed ? *installed : real;
}

void set_process_runner(ProcessRunner* runner) { installed = runner; }

}  // namespace intra
