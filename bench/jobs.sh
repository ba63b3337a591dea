#!/usr/bin/env bash
# How `ornix indent -j N` scales: `--check -r -j N` over every .c and .h of
# Debian's linux-source-6.1 for N = 1, 2, 4, 8, ... and the number of cores,
# all on the same unpacked copies in one run (--check writes nothing). Prints
# jobs, files, lines, seconds, lines per second, the speed-up over -j 1 and
# the efficiency (speed-up / N), and says when a run's output differs from
# that of -j 1. Run by hand, never in tests: -j 1 over the whole tree takes
# minutes.
#
# usage: jobs.sh ORNIX [WORK_DIR]
#   BENCH_SUBDIR  time only this folder of the tree (e.g. kernel)
#   BENCH_JOBS    the job counts to time (default 1 2 4 8 ... and nproc)
set -u
ornix=${1:?usage: jobs.sh ORNIX [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/ornix-jobs}
subdir=${BENCH_SUBDIR:-}
top=linux-source-6.1
bench_name=jobs
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
need_kernel_source

# Every .c and .h of the tree, unpacked once per work folder.
mkdir -p "$work" || fail "cannot make '$work'"
if [ ! -f "$work/unpacked" ]; then
  echo "unpacking every .c and .h of $tarball ..."
  rm -rf "${work:?}/$top"
  tar -xJf "$tarball" -C "$work" --wildcards '*.c' '*.h' || fail "cannot unpack $tarball"
  touch "$work/unpacked"
fi
tree="$work/$top${subdir:+/$subdir}"
[ -d "$tree" ] || fail "no folder '$subdir' in the tree"

cores=$(nproc)
if [ -n "${BENCH_JOBS:-}" ]; then
  counts=$BENCH_JOBS
else
  counts=""
  for ((n = 1; n < cores; n *= 2)); do counts+="$n "; done
  counts+=$cores
fi

# What the walk takes: regular files named *.c or *.h, links not followed.
# Reading them all for the count also warms the page cache for every run.
list="$work/files.list"
find "$tree" -type f \( -name '*.c' -o -name '*.h' \) > "$list"
files=$(wc -l < "$list")
lines=$(xargs -d '\n' -a "$list" cat | wc -l)

export XDG_CONFIG_HOME="$work/config"
now() { date +%s.%N; }

echo "$tree: $files files, $lines lines, $cores cores"
printf '%5s %7s %10s %9s %11s %9s %11s\n' jobs files lines seconds "lines/s" speed-up efficiency
base=""
for n in $counts; do
  start=$(now)
  "$ornix" indent --check -r -j "$n" "$tree" > "$work/check.$n" 2> "$work/errors.$n"
  status=$?
  seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
  # --check exits 1 when a file would change; 2 is an error.
  [ "$status" -le 1 ] || echo "jobs: -j $n exited $status: $(head -n 1 "$work/errors.$n")" >&2
  [ -n "$base" ] || base=$seconds
  awk -v n="$n" -v f="$files" -v l="$lines" -v t="$seconds" -v b="$base" 'BEGIN {
    s = t > 0 ? b / t : 0
    printf "%5d %7d %10d %9.2f %11.0f %9.2f %11.2f\n", n, f, l, t, (t > 0 ? l / t : 0), s, s / n
  }'
  if [ "$n" != "${counts%% *}" ] && ! cmp -s "$work/check.$n" "$work/check.${counts%% *}"; then
    echo "jobs: -j $n named other files than -j ${counts%% *}" >&2
  fi
done
