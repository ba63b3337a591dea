#!/usr/bin/env bash
# Whole-file re-indenting speed, `ornix indent` against vim's cindent, side by
# side in one run on the same copies of Debian's linux-source-6.1: the
# kernel/ folder (every .c and .h) and the 20 largest .c files of the tree.
# Both run as one process: `ornix indent -i -j 1` over the set, and one
# headless vim that does gg=G and writes each file. Run by hand, never in
# tests: vim alone needs more than a quarter of an hour on the large files.
#
# usage: whole_file.sh ORNIX [WORK_DIR]
#   BENCH_SETS      which sets to time (default "kernel largest")
#   BENCH_VIM=0     skip vim (ornix figures only)
#   BENCH_VIM_LIMIT seconds after which vim is stopped, its figure then a
#                   bound (default 1200; 0: none)
set -u
ornix=${1:?usage: whole_file.sh ORNIX [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/ornix-bench}
sets=${BENCH_SETS:-kernel largest}
run_vim=${BENCH_VIM:-1}
vim_limit=${BENCH_VIM_LIMIT:-1200}
bench_name=whole_file
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
need_kernel_source
if [ "$run_vim" = 1 ] && ! command -v vim > /dev/null; then
  fail "vim is not installed (BENCH_VIM=0 times ornix alone)"
fi

unpack_sets

now() { date +%s.%N; }
rate() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", (t > 0 ? n / t : 0) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.1f", b / a; else print "-" }'; }

export XDG_CONFIG_HOME="$work/config"
one_core=""
command -v taskset > /dev/null && one_core="taskset -c 0"

printf '%-8s %6s %9s | %9s %11s | %9s %11s | %s\n' set files lines \
  "ornix s" "ornix l/s" "vim s" "vim l/s" "ornix/vim"
for set in $sets; do
  files=$(set_files "$set" | wc -l)
  lines=$(cd "$src" && set_files "$set" | xargs -d '\n' cat | wc -l)

  copy_set "$set" "$work/ornix"
  list="$work/$set.files"
  (cd "$work/ornix" && set_files "$set" | sed "s|^|$work/ornix/|") > "$list"
  start=$(now)
  xargs -d '\n' -a "$list" $one_core "$ornix" indent -i -j 1 || fail "ornix indent failed on $set"
  ornix_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')

  vim_seconds=- vim_rate=-
  if [ "$run_vim" = 1 ]; then
    copy_set "$set" "$work/vim"
    (cd "$work/vim" && set_files "$set" | sed "s|^|$work/vim/|") > "$list"
    limit=()
    [ "$vim_limit" -gt 0 ] && limit=(timeout "$vim_limit")
    start=$(now)
    xargs -d '\n' -a "$list" "${limit[@]}" $one_core "${vim_reindent[@]}"
    vim_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
    if [ "$vim_limit" -gt 0 ] && awk -v t="$vim_seconds" -v l="$vim_limit" 'BEGIN { exit !(t >= l) }'; then
      vim_seconds=">$vim_limit"
    else
      vim_rate=$(rate "$lines" "$vim_seconds")
    fi
  fi
  # A vim stopped at the limit gives a bound, not a figure.
  bound=""
  [ "${vim_seconds#>}" != "$vim_seconds" ] && bound=">"
  printf '%-8s %6d %9d | %9s %11s | %9s %11s | %s\n' "$set" "$files" "$lines" \
    "$ornix_seconds" "$(rate "$lines" "$ornix_seconds")" "$vim_seconds" "$vim_rate" \
    "$bound$(ratio "$ornix_seconds" "${vim_seconds#>}")"
done
