#!/usr/bin/env bash
# Builds every fuzz target with clang into build-fuzz (or the directory
# given), once, and runs each for a fixed time over a copy of its seed
# corpus fuzz/corpus/<corpus>/ (with fuzz/dictionaries/<corpus>.dict, the
# codes and names its parser looks for, when there is one), so the inputs
# it finds never land in the repository. A crash, a hang (an input
# running over 10 s), a leak, a sanitizer report or a broken invariant
# fails the target; its input goes
# to <build-dir>/fuzz-artifacts/<target>/ and the log to
# <build-dir>/fuzz-logs/<target>.log. Every target runs even when one
# fails; the exit status is non-zero when any failed.
#
#   bash fuzz/run_all_fuzz.sh [build-dir] [seconds-per-target] [target...]
#                                           (defaults: build-fuzz 20, every target)
#
# Replaying a found input: <build-dir>/fuzz/<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build-fuzz}"
seconds="${2:-20}"
shift $(( $# < 2 ? $# : 2 ))

# Target and the folder of its seeds.
declare -A corpus_of=(
  [table_fuzz]=table
  [index_fuzz]=index
  [memory_variable_fuzz]=memory_variable
  [ini_fuzz]=ini
  [key_expression_fuzz]=key_expression
  [viewer_fuzz]=viewer
  [renderer_fuzz]=renderer
  [pdf_fuzz]=pdf
  [bitmap_fuzz]=bitmap
)
# The longest input of the targets whose seeds are small: room for records,
# lines and blocks longer than the seeds'. The others take their longest
# seed's length.
declare -A max_len_of=(
  [memory_variable_fuzz]=8192
  [ini_fuzz]=8192
  [key_expression_fuzz]=1024
  [viewer_fuzz]=8192
  [renderer_fuzz]=8192
  [pdf_fuzz]=8192
  [bitmap_fuzz]=8192
)
all_targets=(table_fuzz index_fuzz memory_variable_fuzz ini_fuzz key_expression_fuzz viewer_fuzz renderer_fuzz pdf_fuzz
             bitmap_fuzz)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [ -n "${corpus_of[$t]:-}" ] || { echo "unknown fuzz target: $t (known: ${all_targets[*]})" >&2; exit 2; }
done

# Debian 12's clang 16: clang 14's library support lacks std::source_location,
# which the libraries use.
cc=clang-16
cxx=clang++-16
command -v "$cxx" >/dev/null || { echo "$cxx is missing: run scripts/install-fuzz-deps.sh" >&2; exit 1; }
CC=$cc CXX=$cxx cmake -S . -B "$build_dir" -G Ninja -DINTRASTAT_FUZZ=ON -DINTRASTAT_TESTS=OFF -DINTRASTAT_BENCH=OFF
cmake --build "$build_dir" --target "${targets[@]}" -j2

work="$(mktemp -d "${TMPDIR:-/tmp}/fuzz-corpus.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$build_dir/fuzz-logs"

failed=()
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  cp fuzz/corpus/"${corpus_of[$t]}"/* "$corpus"/ 2>/dev/null || true
  artifacts="$build_dir/fuzz-artifacts/$t"
  mkdir -p "$artifacts"
  log="$build_dir/fuzz-logs/$t.log"
  echo "== $t: ${seconds} s over $(ls "$corpus" | wc -l) seeds"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048)
  [ -z "${max_len_of[$t]:-}" ] || options+=(-max_len="${max_len_of[$t]}")
  dictionary="fuzz/dictionaries/${corpus_of[$t]}.dict"
  [ ! -f "$dictionary" ] || options+=(-dict="$dictionary")
  if "$build_dir/fuzz/$t" "${options[@]}" \
       -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed "s/^/   /" || true
  else
    echo "   FAILED: $t (log $log, inputs in $artifacts/)"
    grep -E 'ERROR|invariant broken|Test unit written|SUMMARY' "$log" | head -n 8 | sed "s/^/   /" || true
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}"
  exit 1
fi
echo "every fuzz target ran ${seconds} s without a finding"
