#!/usr/bin/env bash
# What checking only a commit's lines saves: `git ornix --check` on a commit
# that changes 10 lines of a 10,000-line file, against `ornix indent --check`
# on the whole file, in one run on the same repository. Each is run a number
# of times in turns and the best run of each counts; prints both times and
# their ratio. Run by hand, never in tests.
#
# usage: git_ornix.sh ORNIX [WORK_DIR]
#   git-ornix must stand beside ORNIX (the build folder has both).
#   BENCH_RUNS  runs of each (default 20)
set -u
ornix=${1:?usage: git_ornix.sh ORNIX [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/ornix-git}
runs=${BENCH_RUNS:-20}
bench_name=git_ornix
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
git_ornix=$(program_path "$(dirname "$ornix")/git-ornix") || exit 2
export PATH="$(dirname "$ornix"):$PATH"
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=bench GIT_AUTHOR_EMAIL=bench@example.com
export GIT_COMMITTER_NAME=bench GIT_COMMITTER_EMAIL=bench@example.com

# A file of 1,250 eight-line functions, committed, then a commit that
# changes 10 lines spread over it, each badly indented.
rm -rf "$work" && mkdir -p "$work" || fail "cannot make '$work'"
cd "$work" || exit 2
git init -q . || fail "cannot make a repository"
for i in $(seq 1 1250); do
  printf 'int f%d(int x)\n{\n    int y = x;\n    if (y > %d)\n\ty--;\n    return y;\n}\n\n' "$i" "$i"
done >big.c
[ "$(wc -l <big.c)" -eq 10000 ] || fail "the file is not 10,000 lines"
git add big.c && git commit -q -m base || fail "cannot commit"
for line in 3 1003 2003 3003 4003 5003 6003 7003 8003 9003; do
  sed -i "${line}s/^    int y = x;/  int y = x + 1;/" big.c
done
git commit -q -a -m change || fail "cannot commit the change"
[ "$(git diff -U0 HEAD~1 | grep -c '^+ ')" -eq 10 ] || fail "the change is not 10 lines"

# git ornix --check lists the lines in the diagnostics form; a program
# without it is compared by --diff.
mode=--check
printf 'x;\n' | "$ornix" indent --check --diagnostics -- - >/dev/null 2>&1
[ $? -ne 2 ] || mode=--diff
whole=("$ornix" indent "$mode" big.c)
lines=(git ornix "$mode" HEAD~1)

# Nanoseconds of one run of "$@", its output thrown away.
nanoseconds() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  echo $(($(date +%s%N) - start))
}
best_whole="" best_lines=""
for _ in $(seq 1 "$runs"); do
  t=$(nanoseconds "${whole[@]}")
  [ -z "$best_whole" ] || [ "$t" -lt "$best_whole" ] && best_whole=$t
  t=$(nanoseconds "${lines[@]}")
  [ -z "$best_lines" ] || [ "$t" -lt "$best_lines" ] && best_lines=$t
done
"${lines[@]}" >"$work/lines.out"
[ "$(grep -c . "$work/lines.out")" -gt 0 ] || fail "git ornix $mode found nothing to change"

awk -v whole="$best_whole" -v lines="$best_lines" -v mode="$mode" -v runs="$runs" 'BEGIN {
  printf "%-44s %8.4f s\n", "ornix indent " mode " big.c (10,000 lines)", whole / 1e9
  printf "%-44s %8.4f s\n", "git ornix " mode " HEAD~1 (10 lines changed)", lines / 1e9
  printf "ratio (git ornix / whole file): %.2f, best of %d runs each\n", lines / whole, runs
}'
