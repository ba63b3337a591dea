#!/usr/bin/env bash
# editors/ornix.el in Emacs with eglot, in batch mode: keys typed into C
# buffers and indent-region (tests/editors/emacs_test.el).
set -u
. "$(dirname "$0")/lib.bash"

if ! command -v emacs >/dev/null; then
  fail "emacs is not installed (Debian packages emacs-nox and elpa-eglot)"
  finish
  exit
fi
source_dir=$(cd "$source_dir" && pwd)
# No user init file, but the site's start-up, which makes Debian's
# packaged eglot loadable as a user's Emacs has it.
HOME="$work/home" ORNIX_PROGRAM="$ornix" ORNIX_SOURCE="$source_dir" ORNIX_WORK="$work/files" \
  timeout 300 emacs --batch -q -l "$source_dir/tests/editors/emacs_test.el" \
  </dev/null >"$work/out" 2>"$work/err"
status=$?
cat "$work/out"
if [ "$status" -ne 0 ] && ! grep -q '^[0-9]* passed, [0-9]* failed$' "$work/out"; then
  fail "emacs exited with status $status"
  sed 's/^/  /' "$work/err" | tail -n 20
  finish
fi
exit "$status"
