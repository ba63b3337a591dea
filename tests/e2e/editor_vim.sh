#!/usr/bin/env bash
# editors/ornix.vim in Vim without a language server, in Ex mode: keys typed
# into C buffers, and = over lines (tests/editors/vim_test.vim).
set -u
. "$(dirname "$0")/lib.bash"

if ! command -v vim >/dev/null; then
  fail "vim is not installed (Debian package vim)"
  finish
  exit
fi
# The file asks ornix indent for one line's column and names the buffer's
# file for its settings; until the program has both options the test waits.
# (Each is tried on a line of standard input: exit 2 is "not understood".)
missing=()
for option in --column-of=1 --assume-filename=x.c; do
  printf 'x;\n' | "$ornix" indent "$option" -- - >/dev/null 2>&1
  [ $? -ne 2 ] || missing+=("${option%%=*}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "waiting for ornix indent ${missing[*]}: the Vim checks did not run"
  exit 77
fi
source_dir=$(cd "$source_dir" && pwd)
ORNIX_PROGRAM="$ornix" ORNIX_SOURCE="$source_dir" ORNIX_WORK="$work/files" ORNIX_REPORT="$work/report" \
  timeout 300 vim -es -N -u NONE -i NONE -n -S "$source_dir/tests/editors/vim_test.vim" \
  </dev/null >"$work/out" 2>&1
status=$?
if [ -f "$work/report" ]; then
  cat "$work/report"
else
  fail "vim exited with status $status before its report"
  sed 's/^/  /' "$work/out" | tail -n 20
  finish
fi
exit "$status"
