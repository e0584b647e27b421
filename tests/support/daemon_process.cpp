/*
 * Starts a test's server as a child in its own process group, logging its output and reading
 * /dev/null, and sends it SIGTERM when the parent dies.
 */
#include "support/daemon_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

pid_t start_daemon(const std::vector<std::string>& words, const std::string& log_file, std::string& error) {
  // execv needs non-const char pointers, so they point into this local copy of the words.
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (child == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl, no death signal would come; the changed parent pid shows
    // it.
    if (::getppid() != parent) ::_exit(1);
    const int out = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0) {
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
    }
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in >= 0) ::dup2(in, STDIN_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::setpgid(child, child);  // also here, so no kill can come before the child's own
  return child;
}

}  // namespace testing_support
