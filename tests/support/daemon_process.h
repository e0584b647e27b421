#pragma once
// A server a test starts for itself (a private spooler, a private Samba
// server): run in a process group of its own, so that stopping it ends
// everything it started, and ended by the kernel when the test process dies
// without stopping it. Its standard output and error go to a log file, its
// standard input is /dev/null.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Starts words[0] with the arguments words[1..]; the child's pid, or -1 with
// `error` saying why (the fork failed). A program that cannot be executed
// ends with exit code 127, which the caller sees when it waits.
pid_t start_daemon(const std::vector<std::string>& words, const std::string& log_file, std::string& error);

}  // namespace testing_support
