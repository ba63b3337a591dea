#!/usr/bin/env bash
# Instruction counts under callgrind, steadier than times for comparing two
# builds: one whole-file re-indent (`ornix indent kernel/sched/core.c`), and
# one Return (ORX_DoCNewline through `ornix run`) at the end of the last
# line of a 5,000-line function, less the same run with a step that only
# moves the cursor to where it already is. Each run gets a fresh
# configuration folder (the library's defaults). Run by hand, never in tests.
#
# usage: callgrind_counts.sh ORNIX [ORNIX_BENCH [WORK_DIR]]
#   ORNIX        the ornix program (build/ornix)
#   ORNIX_BENCH  the benchmark program whose generator writes the 5,000-line
#                file (default: bench/ornix_bench beside ORNIX)
set -u
ornix=${1:?usage: callgrind_counts.sh ORNIX [ORNIX_BENCH [WORK_DIR]]}
bench=${2:-$(dirname "$ornix")/bench/ornix_bench}
work=${3:-${TMPDIR:-/tmp}/ornix-callgrind}

bench_name=callgrind_counts
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
bench=$(program_path "$bench") || exit 2
command -v valgrind > /dev/null || bash "$bench_dir/../scripts/install-deps.sh" --with-kernel ||
  fail "cannot install valgrind"
need_kernel_source
mkdir -p "$work"

# The total instructions of one run of "$@" under callgrind.
instructions() {
  local out="$work/callgrind.out" config
  config=$(mktemp -d)
  rm -f "$out"
  XDG_CONFIG_HOME="$config" valgrind --tool=callgrind --callgrind-out-file="$out" "$@" \
    > /dev/null 2> "$work/valgrind.err"
  rm -rf "$config"
  [ -f "$out" ] || fail "callgrind wrote no counts: $(tail -n 3 "$work/valgrind.err")"
  local total
  total=$(awk '$1 == "summary:" || $1 == "totals:" { print $2; exit }' "$out")
  [ -n "$total" ] || fail "no total in $out"
  echo "$total"
}

core=linux-source-6.1/kernel/sched/core.c
if [ ! -f "$work/$core" ]; then
  tar -xJf "$tarball" -C "$work" "$core" || fail "cannot unpack $core"
fi
whole=$(cd "$work/linux-source-6.1" && instructions "$ornix" indent kernel/sched/core.c) || exit 2

# The benchmark's own generator writes the file (keystroke_5000.c).
rm -f "$work/keystroke_5000.c"
ORNIX_BENCH_DUMP="$work" "$bench" --benchmark_filter='^BM_NewlineAtFunctionEnd/5000$' \
  --benchmark_min_time=0.01 > /dev/null 2> "$work/bench.err" ||
  fail "$(cat "$work/bench.err")"
file="$work/keystroke_5000.c"
[ -f "$file" ] || fail "the benchmark wrote no $file"
# The end of the function's last body line, the line just above its "}".
last=$(($(wc -l < "$file") - 1))
text=$(sed -n "${last}p" "$file")
at="$last:$((${#text} + 1))"
with=$(instructions "$ornix" run "$file" --at "$at" ORX_DoCNewline) || exit 2
# `ornix run` wants a step: the one that stands in moves the cursor where it is.
without=$(instructions "$ornix" run "$file" --at "$at" "goto:$at") || exit 2

echo "whole-file re-indent (kernel/sched/core.c): $whole instructions"
echo "one Return at the end of a 5,000-line function: $((with - without)) instructions"
