#!/usr/bin/env bash
# How a run ends as the user sees it in a real terminal (a private tmux
# server, alternate screen on as in most terminals, so the program's own
# screen is wiped when the terminal is restored):
#  - a start in a directory that holds no database prints one message naming
#    the directory and `dbtool demo`, exits with 2 and creates nothing;
#  - a merge that cannot happen ends with exit code 1, and its message is
#    still readable after the terminal is restored;
#  - Esc on the declaration form ends with exit code 0;
#  - an unknown option is exit code 2, and --help lists the exit codes.
# Usage: end_message_smoke.sh PATH_TO_INTRASTAT PATH_TO_DBTOOL
set -euo pipefail
program=$(realpath "$1")
dbtool=$(realpath "$2")
work=$(mktemp -d)
socket="intrastat-end-$$"
printf 'set -g remain-on-exit on\n' >"$work/tmux.conf"
tmux_() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() { tmux_ kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/screen" ] && { echo "--- screen:"; cat "$work/screen"; }; exit 1; }

# 1. Not a database directory.
mkdir -p "$work/empty"
set +e
(cd "$work/empty" && INTRASTAT_DRIVES="$work/drives" "$program" </dev/null >"$work/out" 2>"$work/err")
code=$?
set -e
[ "$code" = 2 ] || fail "exit code $code instead of 2 in a directory without a database"
grep -q "nie jest katalogiem bazy danych" "$work/err" || fail "no message: $(cat "$work/err")"
grep -q "dbtool demo" "$work/err" || fail "the message does not say how to make a demo database"
[ "$(grep -c . "$work/err")" -le 2 ] || fail "more than one message: $(cat "$work/err")"
[ -z "$(ls -A "$work/empty")" ] || fail "files created: $(ls -A "$work/empty")"
[ ! -e "$work/drives" ] || fail "the drive directory was created"

# Wrong usage is exit code 2 as well; --help lists the exit codes.
set +e
(cd "$work/empty" && "$program" --no-such-option </dev/null >/dev/null 2>"$work/err")
code=$?
set -e
[ "$code" = 2 ] || fail "exit code $code instead of 2 for an unknown option"
"$program" --help | grep -q "^Exit codes:" || fail "--help does not list the exit codes"

# start NAME: the program on a fresh demo database in a tmux window.
start() {
  local name=$1
  mkdir -p "$work/$name"
  "$dbtool" demo "$work/$name" --lines 50 >/dev/null
  [ "$name" = merge ] && : >"$work/$name/SCALAJ.TXT"
  tmux_ new-session -d -s "$name" -x 80 -y 25 \
    "cd '$work/$name' && INTRASTAT_DRIVES='$work/drives' LANG=C.UTF-8 TERM=screen '$program'; printf \"EXIT=%s\" \$?; sleep 60"
}
# wait_for NAME TEXT: until the window shows TEXT (10 s at most).
wait_for() {
  for _ in $(seq 1 100); do
    tmux_ capture-pane -p -t "$1" >"$work/screen"
    grep -qF -- "$2" "$work/screen" && return 0
    sleep 0.1
  done
  fail "\"$2\" never shown"
}

# 2. A merge that cannot happen.
start merge
wait_for merge "DEKLARACJA INTRASTAT"
tmux_ send-keys -t merge PageDown
# The demo month's checklist (domestic suppliers, corrections beyond the
# sales): left, and the file written anyway.
wait_for merge "KONTROLA DEKLARACJI"
tmux_ send-keys -t merge Escape
wait_for merge "Zapisac deklaracje"
tmux_ send-keys -t merge T
wait_for merge "Esc-Wyjscie"
tmux_ send-keys -t merge Escape
wait_for merge "Scalic raporty"
tmux_ send-keys -t merge T
wait_for merge "Gdzie jest inny VAT"
tmux_ send-keys -t merge Home C-y b r a k Enter
wait_for merge "EXIT="
grep -q "EXIT=1" "$work/screen" || fail "a failed merge did not end with exit code 1"
grep -qF 'intrastat: Brak brak\intra\euro_01.dbf' "$work/screen" || fail "the merge's message is not readable after the end"

# 3. Esc on the form: a normal end, nothing printed.
start esc
wait_for esc "DEKLARACJA INTRASTAT"
tmux_ send-keys -t esc Escape
wait_for esc "EXIT="
grep -q "EXIT=0" "$work/screen" || fail "Esc on the form did not end with exit code 0"
! grep -q "intrastat:" "$work/screen" || fail "a normal end printed a message"

echo "end message smoke test: 4 passed, 0 failed"
