#!/usr/bin/env bash
# Speed on one core, `ornix indent` against GNU indent and vim's cindent,
# side by side in one run on fresh copies of Debian's linux-source-6.1: the
# kernel/ folder (every .c and .h) and the 20 largest .c files of the tree.
# Each round copies the set afresh for each program and rewrites it in place,
# pinned to one core:
#   ornix:       ornix indent -j 1 -i -r kernel   (the largest: the file list)
#   GNU indent:  VERSION_CONTROL=none indent -npro -linux FILES
#   vim:         one headless vim doing gg=G and writing each file, as
#                whole_file.sh runs it
# and takes user plus system CPU seconds; the rounds alternate which goes
# first and the best of them counts. Then ornix runs once more under
# callgrind for its instructions per line, which repeat exactly where the
# seconds do not. Run by hand, never in tests: vim alone takes minutes.
#
# usage: per_core.sh ORNIX [WORK_DIR]
#   BENCH_SETS       which sets (default "kernel largest")
#   BENCH_ROUNDS     rounds per set (default 3)
#   BENCH_CORE       the core to pin to (default 0)
#   BENCH_CALLGRIND=0  skip the instruction counts
#   BENCH_VIM=0      skip vim
#   BENCH_VIM_ROUNDS vim takes part in the first this many rounds only
#                    (default all)
#   BENCH_VIM_LIMIT  CPU seconds after which vim is stopped, its figure then
#                    a bound (default 0: none)
#   BENCH_STYLE      a preset named by a project file (.ornix.ini holding
#                    Style=BENCH_STYLE) at the root of ornix's copies
#   BENCH_FIGURES    a file to write the figures to as well, one set a line
#                    under a header of column names (what report.sh reads)
set -u
ornix=${1:?usage: per_core.sh ORNIX [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/ornix-bench}
sets=${BENCH_SETS:-kernel largest}
rounds=${BENCH_ROUNDS:-3}
core=${BENCH_CORE:-0}
run_callgrind=${BENCH_CALLGRIND:-1}
run_vim=${BENCH_VIM:-1}
vim_rounds=${BENCH_VIM_ROUNDS:-$rounds}
vim_limit=${BENCH_VIM_LIMIT:-0}
figures=${BENCH_FIGURES:-}
style=${BENCH_STYLE:-}
bench_name=per_core
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
mkdir -p "$work" && work=$(cd "$work" && pwd) || fail "cannot make '$work'"
need_kernel_source
for tool in indent taskset /usr/bin/time $([ "$run_vim" = 1 ] && echo vim); do
  command -v "$tool" > /dev/null || bash "$bench_dir/../scripts/install-deps.sh" --with-kernel ||
    fail "cannot install $tool"
done
if [ "$run_callgrind" = 1 ] && ! command -v valgrind > /dev/null; then
  bash "$bench_dir/../scripts/install-deps.sh" --with-kernel || fail "cannot install valgrind"
fi
for number in "$rounds" "$vim_rounds" "$vim_limit"; do
  [[ $number =~ ^[0-9]+$ ]] || fail "'$number' is not a whole number (BENCH_ROUNDS, BENCH_VIM_ROUNDS, BENCH_VIM_LIMIT)"
done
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

# A fresh copy of set $1 in $2 for ornix, under the project file of
# BENCH_STYLE when there is one.
copy_for_ornix() {
  copy_set "$1" "$2"
  [ -z "$style" ] || printf '[ORNIX_INDENTER]\nStyle=%s\n' "$style" > "$2/.ornix.ini" ||
    fail "cannot write '$2/.ornix.ini'"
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
  copy_for_ornix "$1" "$work/callgrind.$1"
  rm -f "$out"
  # shellcheck disable=SC2046
  (cd "$work/callgrind.$1" && valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$ornix" indent -j 1 -i $(ornix_args "$1")) > /dev/null 2> "$work/valgrind.$1.err"
  [ -f "$out" ] || fail "callgrind wrote no counts: $(tail -n 3 "$work/valgrind.$1.err")"
  total=$(awk '$1 == "summary:" || $1 == "totals:" { print $2; exit }' "$out")
  [ -n "$total" ] || fail "no total in $out"
  awk -v t="$total" -v n="$2" 'BEGIN { printf "%.0f", t / n }'
}

# vim's CPU seconds on set $1 in $work/vim, or, when it reached
# BENCH_VIM_LIMIT, the limit followed by " bound". The limit is on CPU time
# (ulimit -t), so a busy core does not stop vim early.
vim_seconds() {
  local seconds
  if [ "$vim_limit" -gt 0 ]; then
    # shellcheck disable=SC2016
    seconds=$(cpu_seconds "$work/vim" 1 bash -c 'ulimit -t "$0" && exec "$@"' "$vim_limit" \
      xargs -d '\n' -a "$work/vim.$1.list" "${vim_reindent[@]}") || exit 2
    if awk -v t="$seconds" -v l="$vim_limit" 'BEGIN { exit !(t >= 0.98 * l) }'; then
      echo "$vim_limit bound"
      return
    fi
  else
    seconds=$(cpu_seconds "$work/vim" 0 xargs -d '\n' -a "$work/vim.$1.list" "${vim_reindent[@]}") ||
      exit 2
  fi
  echo "$seconds"
}

if [ -n "$figures" ]; then
  echo "# set files lines ornix_s indent_s vim_s vim_bound ornix_lps indent_lps vim_lps ornix_instr_per_line" \
    > "$figures" || fail "cannot write '$figures'"
fi
printf '%-8s %5s %7s | %8s %8s %12s | %9s %9s %12s | %16s | %9s %9s\n' set files lines "ornix s" \
  "indent s" "ornix/indent" "ornix l/s" "indent l/s" "l/s ratio" "ornix instr/line" "vim s" "vim l/s"
for set in $sets; do
  files=$(set_files "$set" | wc -l)
  lines=$(cd "$src" && set_files "$set" | xargs -d '\n' cat | wc -l)
  mapfile -t names < <(set_files "$set")
  set_files "$set" > "$work/vim.$set.list"
  best_ornix="" best_indent="" best_vim="" vim_bound=0
  for ((round = 1; round <= rounds; ++round)); do
    who_runs="ornix indent"
    [ "$run_vim" = 1 ] && [ "$round" -le "$vim_rounds" ] && who_runs+=" vim"
    order=$who_runs
    [ $((round % 2)) -eq 0 ] && order=$(echo "$who_runs" | tr ' ' '\n' | tac | tr '\n' ' ')
    for who in $order; do
      if [ "$who" = ornix ]; then
        copy_for_ornix "$set" "$work/$who"
      else
        copy_set "$set" "$work/$who"
      fi
      if [ "$who" = ornix ]; then
        # shellcheck disable=SC2046
        seconds=$(cpu_seconds "$work/ornix" 0 "$ornix" indent -j 1 -i $(ornix_args "$set")) || exit 2
        best_ornix=$(min "$best_ornix" "$seconds")
      elif [ "$who" = indent ]; then
        seconds=$(cpu_seconds "$work/indent" 1 indent -npro -linux "${names[@]}") || exit 2
        best_indent=$(min "$best_indent" "$seconds")
      else
        seconds=$(vim_seconds "$set") || exit 2
        # A bound counts only while no round has given a figure.
        if [ "${seconds% bound}" != "$seconds" ]; then
          [ -z "$best_vim" ] && best_vim=${seconds% bound} vim_bound=1
        elif [ "$vim_bound" = 1 ]; then
          best_vim=$seconds vim_bound=0
        else
          best_vim=$(min "$best_vim" "$seconds")
        fi
      fi
    done
  done
  per_line=-
  [ "$run_callgrind" = 1 ] && { per_line=$(instructions_per_line "$set" "$lines") || exit 2; }
  ornix_rate=$(rate "$lines" "$best_ornix")
  indent_rate=$(rate "$lines" "$best_indent")
  vim_rate=- shown_vim=- shown_vim_rate=-
  if [ -n "$best_vim" ]; then
    vim_rate=$(rate "$lines" "$best_vim")
    shown_vim=$best_vim shown_vim_rate=$vim_rate
    # vim stopped at the limit: at least so many seconds, at most so many lines/s.
    [ "$vim_bound" = 1 ] && shown_vim=">$best_vim" shown_vim_rate="<$vim_rate"
  fi
  printf '%-8s %5d %7d | %8s %8s %12s | %9s %9s %12s | %16s | %9s %9s\n' "$set" "$files" "$lines" \
    "$best_ornix" "$best_indent" "$(quotient "$best_ornix" "$best_indent")" "$ornix_rate" \
    "$indent_rate" "$(quotient "$ornix_rate" "$indent_rate")" "$per_line" "$shown_vim" \
    "$shown_vim_rate"
  if [ -n "$figures" ]; then
    echo "$set $files $lines $best_ornix $best_indent ${best_vim:--} $vim_bound $ornix_rate" \
      "$indent_rate $vim_rate $per_line" >> "$figures"
  fi
done
