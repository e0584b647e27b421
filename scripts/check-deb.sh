#!/usr/bin/env bash
# Makes the Debian package and checks it as installed: unpacked into a
# scratch root (dpkg -x), the programs run from there and both manual
# pages format without a warning. Prints one line per check and a closing
# "N passed, N failed" line; exits 1 when any check failed.
#   bash scripts/check-deb.sh [build-dir]
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh man-db dpkg-dev file || exit 1
deb=$(bash scripts/make-deb.sh "${1:-build}" | tail -n 1) || exit 1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root" || exit 1

passed=0
failed=0
check() {
  local name=$1
  shift
  local output
  if output=$("$@" 2>&1); then
    echo "ok: $name"
    passed=$((passed + 1))
  else
    echo "FAILED: $name"
    echo "$output" | head -20
    failed=$((failed + 1))
  fi
}

version_line() { "$root/usr/bin/intrastat" --version | grep -qx "intrastat [0-9.]*"; }
dbtool_help() { "$root/usr/bin/dbtool" --help | grep -q "^usage: dbtool"; }
# A page formats and man has nothing to say about it.
man_page() {
  local page=$1 warnings
  [ -f "$page" ] || return 1
  MANWIDTH=80 MANPAGER=cat man -l "$page" | grep -q "EXIT STATUS" || return 1
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
}
# Every library the programs need is a dependency of the package.
dependencies() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for lib in libc6 libstdc++6 libncursesw6 libcups2 libcairo2 libzip4; do
    echo "$depends" | grep -q "$lib" || { echo "missing $lib"; return 1; }
  done
}
installed_files() {
  for f in usr/bin/intrastat usr/bin/dbtool usr/share/man/man1/intrastat.1 usr/share/man/man1/dbtool.1 \
           usr/share/doc/intrastat/README.md usr/share/doc/intrastat/deployment.md; do
    [ -e "$root/$f" ] || { echo "missing $f"; return 1; }
  done
}

check "package files" installed_files
check "dependencies from the linked libraries" dependencies
check "intrastat --version" version_line
check "dbtool --help" dbtool_help
check "man -l intrastat.1" man_page "$root/usr/share/man/man1/intrastat.1"
check "man -l dbtool.1" man_page "$root/usr/share/man/man1/dbtool.1"
echo "deb: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
