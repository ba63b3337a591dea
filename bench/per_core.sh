#!/usr/bin/env bash
# Speed on one core, `ornix indent` against GNU indent, side by side in one
# run on fresh copies of Debian's linux-source-6.1: the kernel/ folder (every
# .c and .h) and the 20 largest .c files of the tree. Each round copies the
# set afresh for both and rewrites it in place, pinned to one core:
#   ornix:       ornix indent -j 1 -i -r kernel   (the largest: the file list)
#   GNU indent:  VERSION_CONTROL=none indent -npro -linux FILES
# and takes user plus system CPU seconds; the rounds alternate which goes
# first and the best of them counts. Then ornix runs once more under
# callgrind for its instructions per line, which repeat exactly where the
# seconds do not. Run by hand, never in tests.
#
# usage: per_core.sh ORNIX [WORK_DIR]
#   BENCH_SETS       which sets (default "kernel largest")
#   BENCH_ROUNDS     rounds per set (default 3)
#   BENCH_CORE       the core to pin to (default 0)
#   BENCH_CALLGRIND=0  skip the instruction counts
set -u
ornix=${1:?usage: per_core.sh ORNIX [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/ornix-bench}
sets=${BENCH_SETS:-kernel largest}
rounds=${BENCH_ROUNDS:-3}
core=${BENCH_CORE:-0}
run_callgrind=${BENCH_CALLGRIND:-1}
bench_name=per_core
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
need_kernel_source
for tool in indent taskset /usr/bin/time; do
  command -v "$tool" > /dev/null || bash "$bench_dir/../scripts/install-deps.sh" --with-kernel ||
    fail "cannot install $tool"
done
if [ "$run_callgrind" = 1 ] && ! command -v valgrind > /dev/null; then
  bash "$bench_dir/../scripts/install-deps.sh" --with-kernel || fail "cannot install valgrind"
fi
unpack_sets

export XDG_CONFIG_HOME="$work/config"
export VERSION_CONTROL=none
one_core=(taskset -c "$core")

# Runs "$@" pinned to the core in folder $1 and prints its user plus system
# CPU seconds. A failing ornix ends the benchmark; GNU indent exits nonzero
# on files it cannot parse and goes on with the rest, so $2 (1: may fail)
# says which is which.
cpu_seconds() {
  local dir=$1 may_fail=$2 status
  shift 2
  rm -f "$work/time.out"
  (cd "$dir" && /usr/bin/time -f '%U %S' -o "$work/time.out" "${one_core[@]}" "$@") \
    > /dev/null 2> "$work/run.err"
  status=$?
  [ -f "$work/time.out" ] || fail "no time for $1: $(tail -n 3 "$work/run.err")"
  [ "$status" -ne 0 ] && [ "$may_fail" != 1 ] && fail "$1 failed: $(tail -n 3 "$work/run.err")"
  awk 'END { printf "%.3f", $(NF - 1) + $NF }' "$work/time.out"
}

# The arguments that name a set's files to a program run in the copy's root.
ornix_args() {
  case $1 in
    kernel) echo "-r kernel" ;;
    *) set_files "$1" | tr '\n' ' ' ;;
  esac
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
rate() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", (t > 0 ? n / t : 0) }'; }
quotient() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# ornix's instructions per line on a fresh copy of set $1 ($2 lines).
instructions_per_line() {
  local out="$work/callgrind.$1.out" total
  copy_set "$1" "$work/callgrind.$1"
  rm -f "$out"
  # shellcheck disable=SC2046
  (cd "$work/callgrind.$1" && valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$ornix" indent -j 1 -i $(ornix_args "$1")) > /dev/null 2> "$work/valgrind.$1.err"
  [ -f "$out" ] || fail "callgrind wrote no counts: $(tail -n 3 "$work/valgrind.$1.err")"
  total=$(awk '$1 == "summary:" || $1 == "totals:" { print $2; exit }' "$out")
  [ -n "$total" ] || fail "no total in $out"
  awk -v t="$total" -v n="$2" 'BEGIN { printf "%.0f", t / n }'
}

printf '%-8s %5s %7s | %8s %8s %12s | %9s %9s %12s | %s\n' set files lines "ornix s" \
  "indent s" "ornix/indent" "ornix l/s" "indent l/s" "l/s ratio" "ornix instr/line"
for set in $sets; do
  files=$(set_files "$set" | wc -l)
  lines=$(cd "$src" && set_files "$set" | xargs -d '\n' cat | wc -l)
  mapfile -t names < <(set_files "$set")
  best_ornix="" best_indent=""
  for ((round = 1; round <= rounds; ++round)); do
    order="ornix indent"
    [ $((round % 2)) -eq 0 ] && order="indent ornix"
    for who in $order; do
      copy_set "$set" "$work/$who"
      if [ "$who" = ornix ]; then
        # shellcheck disable=SC2046
        seconds=$(cpu_seconds "$work/ornix" 0 "$ornix" indent -j 1 -i $(ornix_args "$set")) || exit 2
        best_ornix=$(min "$best_ornix" "$seconds")
      else
        seconds=$(cpu_seconds "$work/indent" 1 indent -npro -linux "${names[@]}") || exit 2
        best_indent=$(min "$best_indent" "$seconds")
      fi
    done
  done
  per_line=-
  [ "$run_callgrind" = 1 ] && { per_line=$(instructions_per_line "$set" "$lines") || exit 2; }
  ornix_rate=$(rate "$lines" "$best_ornix")
  indent_rate=$(rate "$lines" "$best_indent")
  printf '%-8s %5d %7d | %8s %8s %12s | %9s %9s %12s | %s\n' "$set" "$files" "$lines" \
    "$best_ornix" "$best_indent" "$(quotient "$best_ornix" "$best_indent")" "$ornix_rate" \
    "$indent_rate" "$(quotient "$ornix_rate" "$indent_rate")" "$per_line"
done
