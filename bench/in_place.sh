#!/usr/bin/env bash
# What rewriting in place costs beyond checking: `ornix indent -i -r kernel`
# against `ornix indent --check -r kernel` on fresh copies of the kernel/
# folder of Debian's linux-source-6.1, side by side in one run. Each round
# copies the folder afresh for every run, and the rounds alternate which
# goes first; the best of them counts. With -j 1 the runs are pinned to one
# core; with the default -j (every core) they are not. Prints user plus
# system CPU seconds (workers included) and wall seconds of each, and the
# ratios -i/--check. Several programs (two builds, say) are measured in the
# same rounds. Run by hand, never in tests.
#
# usage: in_place.sh ORNIX... [-- WORK_DIR]
#   BENCH_ROUNDS   rounds (default 3)
#   BENCH_CORE     the core -j 1 is pinned to (default 0)
#   BENCH_JOBS     the -j values (default "1 default")
#   BENCH_SYNC=1   write each copy to the disk before the run, as a tree
#                  that has been there a while is (by default the copy is
#                  still in memory when the run begins; the flush of -i
#                  then writes it too, and the old files have no blocks
#                  yet to free)
#   BENCH_FLOOR    a replace_floor program (built in bench/): then also
#                  what replacing the files -i rewrites costs the system
#                  itself, the same files replaced the same way (a
#                  temporary written beside each, a flush of the file
#                  system for each batch, the renames) by a program that
#                  does nothing else, in rounds like the others, and the
#                  least -i/--check ratio it leaves on one core
set -u
programs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  programs+=("$1")
  shift
done
[ "${1:-}" = -- ] && shift
[ ${#programs[@]} -gt 0 ] || { echo "usage: in_place.sh ORNIX... [-- WORK_DIR]" >&2; exit 2; }
work=${1:-${TMPDIR:-/tmp}/ornix-bench}
rounds=${BENCH_ROUNDS:-3}
core=${BENCH_CORE:-0}
job_counts=${BENCH_JOBS:-1 default}
sync_copies=${BENCH_SYNC:-0}
floor_program=${BENCH_FLOOR:-}
bench_name=in_place
. "$(dirname "$0")/lib.bash"

for ((p = 0; p < ${#programs[@]}; ++p)); do
  programs[p]=$(program_path "${programs[p]}") || exit 2
done
[ -z "$floor_program" ] || floor_program=$(program_path "$floor_program") || exit 2
need_kernel_source
for tool in taskset; do
  command -v "$tool" > /dev/null || bash "$bench_dir/../scripts/install-deps.sh" --with-kernel ||
    fail "cannot install $tool"
done
unpack_sets

export XDG_CONFIG_HOME="$work/config"

# Runs ornix $1 with mode $2 and jobs $3 on a fresh copy of kernel/ and
# prints "CPU WALL" (seconds). --check exits 1 when a file would change.
# The shell's own timing reads the milliseconds the system counts (workers
# included), where /usr/bin/time rounds to hundredths, too coarse for a
# ratio of two runs of a third of a second.
measure() {
  local ornix=$1 mode=$2 jobs=$3 dir="$work/in_place.copy" status
  local run=("$ornix" indent "$mode" -r kernel)
  if [ "$jobs" = 1 ]; then run=(taskset -c "$core" "$ornix" indent -j 1 "$mode" -r kernel); fi
  copy_set kernel "$dir"
  [ "$sync_copies" = 1 ] && sync
  rm -f "$work/time.out"
  (cd "$dir" && TIMEFORMAT='%3U %3S %3R' &&
    { time "${run[@]}" > /dev/null 2> "$work/run.err"; } 2> "$work/time.out")
  status=$?
  [ -f "$work/time.out" ] || fail "no time for $ornix: $(tail -n 3 "$work/run.err")"
  [ "$status" -gt 1 ] && fail "$ornix $mode failed: $(tail -n 3 "$work/run.err")"
  awk 'END { printf "%.3f %.3f\n", $(NF - 2) + $(NF - 1), $NF }' "$work/time.out"
}

declare -a one_core_check=()
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
quotient() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }'; }

printf '%-40s %-7s | %8s %8s %9s | %8s %8s %9s\n' program jobs "check s" "-i s" "CPU ratio" \
  "check w" "-i w" "wall ratio"
for jobs in $job_counts; do
  declare -A cpu=() wall=()
  for ((round = 1; round <= rounds; ++round)); do
    modes="--check -i"
    [ $((round % 2)) -eq 0 ] && modes="-i --check"
    for ((p = 0; p < ${#programs[@]}; ++p)); do
      for mode in $modes; do
        read -r seconds elapsed < <(measure "${programs[p]}" "$mode" "$jobs") || exit 2
        [ -n "${seconds:-}" ] || exit 2
        cpu[$p$mode]=$(min "${cpu[$p$mode]:-}" "$seconds")
        wall[$p$mode]=$(min "${wall[$p$mode]:-}" "$elapsed")
      done
    done
  done
  for ((p = 0; p < ${#programs[@]}; ++p)); do
    [ "$jobs" = 1 ] && one_core_check[p]=${cpu[$p--check]}
    printf '%-40s %-7s | %8s %8s %9s | %8s %8s %9s\n' "${programs[p]}" "$jobs" \
      "${cpu[$p--check]}" "${cpu[$p-i]}" "$(quotient "${cpu[$p-i]}" "${cpu[$p--check]}")" \
      "${wall[$p--check]}" "${wall[$p-i]}" "$(quotient "${wall[$p-i]}" "${wall[$p--check]}")"
  done
  unset cpu wall
done

[ -n "$floor_program" ] || exit 0
# The files the first program's -i rewrites, and what it makes of them.
new="$work/in_place.new"
copy_set kernel "$new"
(cd "$new" && taskset -c "$core" "${programs[0]}" indent -j 1 -i -r kernel) > /dev/null 2>&1
(cd "$new" && find kernel -type f | sort | while read -r file; do
  cmp -s "$src/$file" "$file" || echo "$file"
done) > "$work/in_place.list"
floor=
for ((round = 1; round <= rounds; ++round)); do
  dir="$work/in_place.copy"
  copy_set kernel "$dir"
  [ "$sync_copies" = 1 ] && sync
  seconds=$(taskset -c "$core" "$floor_program" "$dir" "$new" "$work/in_place.list") ||
    fail "$floor_program failed"
  floor=$(min "$floor" "$seconds")
done
echo "system floor: $(wc -l < "$work/in_place.list") files replaced, $floor s CPU"
for ((p = 0; p < ${#programs[@]}; ++p)); do
  [ -n "${one_core_check[p]:-}" ] || continue
  printf '%-40s least -i/--check on one core: %s\n' "${programs[p]}" \
    "$(awk -v c="${one_core_check[p]}" -v f="$floor" 'BEGIN { if (c > 0) printf "%.3f", (c + f) / c }')"
done
