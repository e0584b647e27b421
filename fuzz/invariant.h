#pragma once
// A broken invariant in a fuzz target: the message names the program and
// what was broken, and the abort makes the fuzzer keep the input as a
// crash, so it can be replayed and turned into a regression test.
#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace intra::fuzz {

[[noreturn]] inline void invariant_broken(const std::string& what) {
  std::fprintf(stderr, "%s: invariant broken: %s\n", program_invocation_short_name, what.c_str());
  std::abort();
}

inline void require(bool condition, const char* what) {
  if (!condition) invariant_broken(what);
}

}  // namespace intra::fuzz
