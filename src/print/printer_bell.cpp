#include "print/printer_bell.h"

#include <unistd.h>

namespace intra {
namespace {

std::function<void()>& installed() {
  static std::function<void()> bell;
  return bell;
}

void terminal_bell() {
  // BEL moves no cursor and draws nothing, so the screen stays as drawn.
  if (::isatty(STDOUT_FILENO)) [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, "\a", 1);
}

}  // namespace

void sound_bell() {
  if (installed())
    installed()();
  else
    terminal_bell();
}

void set_bell(std::function<void()> bell) { installed() = std::move(bell); }

}  // namespace intra
