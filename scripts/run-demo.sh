#!/usr/bin/env bash
# Runs the workstation on the demo database: installs what is missing,
# builds, prepares the demo directory and starts the program in it.
# INTRASTAT_DEMO_DIR chooses the directory (default: the user's data
# directory); any argument is passed to the program as its start argument.
# The demo database is made (by dbtool demo) when the directory has none
# for the current month; INTRASTAT_DEMO_LINES sets its number of document
# lines (default 300).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build >/dev/null
program="$PWD/build/intrastat"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
demo_dir="${INTRASTAT_DEMO_DIR:-$data_home/intrastat/demo}"
mkdir -p "$demo_dir"
if [ ! -e "$demo_dir/$(date +%y)/$(date +%m)/as.dbf" ]; then
  "$PWD/build/dbtool" demo "$demo_dir" --lines "${INTRASTAT_DEMO_LINES:-300}"
fi
cd "$demo_dir"
exec "$program" "$@"
