#!/usr/bin/env bash
# Installs what the fuzz build needs beyond scripts/install-deps.sh: clang 16
# (Debian's default clang 14 cannot compile the GNU library's
# std::source_location, which the libraries use) and its runtime libraries (libFuzzer and the sanitizers),
# when missing.
set -euo pipefail
exec bash "$(dirname "$0")/install-packages.sh" clang-16 libclang-rt-16-dev
