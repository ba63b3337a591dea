#!/usr/bin/env bash
# One keystroke at the end of a long function, ornix against vim, side by
# side in one run on the same generated files: Return (ORX_DoCNewline) at
# the end of the last line of a 1,000, 5,000 and 20,000-line body, timed by
# the BM_NewlineAtFunctionEnd benchmark, and vim's == (cindent) on that same
# line, timed inside one vim over repeated runs. The two take turns on one
# core for a few rounds, and the best round of each counts, so that a busy
# moment of the machine weighs on neither. Then the same Return through
# `ornix run`, 1,000 of them in a row at the end of the 1,000 and of the
# 20,000-line file (the function grows by a line with each), counted in
# callgrind instructions less the same run with a step that only moves the
# cursor to where it is. Each part ends
# with the 20,000 / 1,000-line ratio of ornix's times (1 when a Return's
# cost does not grow with the function). Run by hand, never in tests.
#
# usage: keystroke.sh ORNIX_BENCH [WORK_DIR]
#   ORNIX_BENCH is the benchmark program (build/bench/ornix_bench); the
#   ornix program is the one in the folder above it.
#   BENCH_ROUNDS    rounds (default 5)
#   BENCH_VIM_RUNS  times vim repeats == per size and round (default 100)
#   BENCH_RETURNS   Returns in a row through ornix run (default 1000)
set -u
bench=${1:?usage: keystroke.sh ORNIX_BENCH [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/ornix-keystroke}
rounds=${BENCH_ROUNDS:-5}
vim_runs=${BENCH_VIM_RUNS:-100}
returns=${BENCH_RETURNS:-1000}
# Lines of the generated file above the body's first line.
head_lines=14

bench_name=keystroke
. "$(dirname "$0")/lib.bash"

bench=$(program_path "$bench") || exit 2
ornix=$(program_path "$(dirname "$bench")/../ornix") || exit 2
command -v vim > /dev/null || fail "vim is not installed"
mkdir -p "$work"
rm -f "$work"/keystroke_*.c "$work"/times
one_core=()
command -v taskset > /dev/null && one_core=(taskset -c 0)

cat > "$work/time_eq.vim" << 'EOF'
set cindent
call cursor(g:line, 1)
let s:start = reltime()
for s:i in range(g:runs)
  normal! ==
endfor
call writefile([printf('%.1f', reltimefloat(reltime(s:start)) / g:runs * 1.0e6)], g:out)
qa!
EOF

for round in $(seq "$rounds"); do
  ORNIX_BENCH_DUMP="$work" "${one_core[@]}" "$bench" \
    --benchmark_filter='^BM_NewlineAtFunctionEnd/' --benchmark_format=csv \
    > "$work/ornix.csv" 2> "$work/ornix.err" || fail "$(cat "$work/ornix.err")"
  # The csv rows: "BM_NewlineAtFunctionEnd/1000",iterations,real,cpu,unit,...
  grep '^"BM_NewlineAtFunctionEnd/' "$work/ornix.csv" | while IFS=, read -r name _ real _ unit _; do
    lines=${name#*/}
    lines=${lines%\"}
    awk -v n="$lines" -v t="$real" -v u="$unit" 'BEGIN {
      f = (u == "\"ns\"") ? 0.001 : (u == "\"ms\"") ? 1000 : (u == "\"s\"") ? 1e6 : 1
      printf "ornix %s %.1f\n", n, t * f }' >> "$work/times"
    file="$work/keystroke_$lines.c"
    [ -f "$file" ] || fail "the benchmark wrote no $file"
    out="$work/vim_$lines"
    rm -f "$out"
    "${one_core[@]}" vim -u NONE -i NONE -N -n -es --cmd "let g:line = $((head_lines + lines))" \
      --cmd "let g:runs = $vim_runs" --cmd "let g:out = '$out'" -S "$work/time_eq.vim" "$file"
    [ -f "$out" ] || fail "vim gave no time for $file"
    echo "vim $lines $(cat "$out")" >> "$work/times"
  done
done

printf '%8s | %12s | %12s | %s\n' lines "ornix us" "vim == us" "vim/ornix"
awk '{ key = $1 " " $2; if (!(key in best) || $3 < best[key]) best[key] = $3; sizes[$2] = 1 }
  END {
    n = 0
    for (s in sizes) order[++n] = s + 0
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
      if (order[j] < order[i]) { t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 1; i <= n; i++) {
      s = order[i]; o = best["ornix " s]; v = best["vim " s]
      printf "%8d | %12.1f | %12.1f | %.2f\n", s, o, v, v / o
    }
    printf "ornix 20,000 / 1,000 lines: %.2f\n", best["ornix 20000"] / best["ornix 1000"]
  }' "$work/times"

# The instructions (callgrind's count, exact from run to run) of one
# `ornix run` of FILE at AT with the steps that follow.
run_instructions() {
  local file=$1 at=$2 out="$work/callgrind.out"
  shift 2
  rm -f "$out"
  XDG_CONFIG_HOME="$work/config" valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$ornix" run "$file" --at "$at" "$@" > /dev/null 2> "$work/run.err" ||
    fail "ornix run: $(tail -n 1 "$work/run.err")"
  awk '$1 == "summary:" || $1 == "totals:" { print $2; exit }' "$out"
}

command -v valgrind > /dev/null || fail "valgrind is not installed"
mkdir -p "$work/config"
newlines=()
for _ in $(seq "$returns"); do newlines+=(ORX_DoCNewline); done
printf '%8s | %s\n' lines "ornix run instructions per Return"
rm -f "$work/run_counts"
for lines in 1000 20000; do
  file="$work/keystroke_$lines.c"
  # The end of the function's last body line, the line just above its "}".
  last=$(($(wc -l < "$file") - 1))
  text=$(sed -n "${last}p" "$file")
  at="$last:$((${#text} + 1))"
  with=$(run_instructions "$file" "$at" "${newlines[@]}") || exit 2
  without=$(run_instructions "$file" "$at" "goto:$at") || exit 2
  per=$(((with - without) / returns))
  printf '%8d | %d\n' "$lines" "$per"
  echo "$lines $per" >> "$work/run_counts"
done
awk -v n="$returns" '{ per[$1] = $2 }
  END { printf "ornix run, %d Returns in a row, 20,000 / 1,000 lines: %.2f\n", n, per[20000] / per[1000] }' \
  "$work/run_counts"
