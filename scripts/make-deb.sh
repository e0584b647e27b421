#!/usr/bin/env bash
# Builds the programs and makes the Debian package with cpack:
#   bash scripts/make-deb.sh [build-dir]      (default build/)
# The package lands in <build-dir>/package/; its path is the last line
# printed. The package's dependencies are read by dpkg-shlibdeps from the
# libraries the programs are linked with.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
bash scripts/install-packages.sh dpkg-dev file
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja
fi
cmake --build "$build_dir" --target intrastat dbtool
rm -f "$build_dir"/package/intrastat_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$PWD/$build_dir"/package/intrastat_*.deb
