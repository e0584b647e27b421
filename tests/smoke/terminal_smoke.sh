#!/usr/bin/env bash
# Starts the workstation binary in a real terminal (a private tmux server)
# on a demo database, reads its screen and checks that the declaration form
# is drawn in the 80x25 region, that Esc ends the program cleanly with exit
# code 0 and that the station is free again. A second run in a terminal
# smaller than 80x25 must show the size message instead.
# Usage: terminal_smoke.sh PATH_TO_INTRASTAT PATH_TO_DBTOOL
set -euo pipefail
program=$(realpath "$1")
dbtool=$(realpath "$2")
work=$(mktemp -d)
socket="intrastat-smoke-$$"
# The program's last screen must stay readable after it ends.
printf 'set -g alternate-screen off\nset -g remain-on-exit on\n' >"$work/tmux.conf"
tmux_() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() { tmux_ kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# run NAME WIDTH HEIGHT: runs the program until it ends; leaves the final
# screen in $work/NAME.screen and the first screen showing the banner in
# $work/NAME.first.
run() {
  local name=$1 width=$2 height=$3
  mkdir -p "$work/$name"
  "$dbtool" demo "$work/$name" --lines 50 >/dev/null
  tmux_ new-session -d -s "$name" -x "$width" -y "$height" \
    "cd '$work/$name' && INTRASTAT_DRIVES='$work/drives' LANG=C.UTF-8 TERM=screen '$program'; printf \"EXIT=%s\" \$?; sleep 60"
  local screen="" seen=""
  for _ in $(seq 1 100); do
    screen=$(tmux_ capture-pane -p -t "$name")
    [ -z "$seen" ] && grep -q -e "DEKLARACJA INTRASTAT" -e "za male" <<<"$screen" && seen=$screen
    grep -q "EXIT=" <<<"$screen" && break
    # A terminal too small is made large enough once the message has been
    # seen; whatever screen the program shows then, Esc leaves it.
    grep -q "za male" <<<"$screen" && tmux_ resize-window -t "$name" -x 80 -y 25
    [ -n "$seen" ] && tmux_ send-keys -t "$name" Escape
    sleep 0.1
  done
  printf '%s\n' "$screen" >"$work/$name.screen"
  printf '%s\n' "${seen:-$screen}" >"$work/$name.first"
}

fail() { echo "FAIL: $*"; echo "--- screen:"; cat "$work/$2.screen"; exit 1; }

run normal 100 30
grep -q "EXIT=0" "$work/normal.screen" || fail "the program did not end with exit code 0" normal
# The form's title is on the first row, starting at the first column.
head -n 1 "$work/normal.first" | grep -q "^DEKLARACJA INTRASTAT" || fail "no declaration form on the top row" normal
# The station taken at the start is free again: the map holds only "0"s.
map=$("$dbtool" export "$work/normal/firma" | awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "ST") c = i } NR == 2 { print $c }')
[ -n "$map" ] && [ -z "${map//0/}" ] || fail "the station was not freed (map \"$map\")" normal

run small 70 20
grep -q "EXIT=0" "$work/small.screen" || fail "the program did not go on and end cleanly once the terminal grew" small
grep -q "80x25" "$work/small.first" || fail "no size message in a 70x20 terminal" small

# --help and --version answer without a terminal and touch no file.
mkdir -p "$work/quiet"
(cd "$work/quiet" && "$program" --help </dev/null | grep -q "Usage: intrastat") || { echo "FAIL: --help"; exit 1; }
(cd "$work/quiet" && "$program" --version </dev/null | grep -q "^intrastat ") || { echo "FAIL: --version"; exit 1; }
[ -z "$(ls -A "$work/quiet")" ] || { echo "FAIL: --help or --version wrote files"; exit 1; }

echo "terminal smoke test: 3 passed, 0 failed"
