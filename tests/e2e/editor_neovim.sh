#!/usr/bin/env bash
# editors/ornix.lua in headless Neovim: keys typed into C buffers, a file
# formatted on writing and a range formatted (tests/editors/neovim_test.lua).
set -u
. "$(dirname "$0")/lib.bash"

if ! command -v nvim >/dev/null; then
  fail "nvim is not installed (Debian package neovim)"
  finish
  exit
fi
source_dir=$(cd "$source_dir" && pwd)
ORNIX_PROGRAM="$ornix" ORNIX_SOURCE="$source_dir" ORNIX_WORK="$work/files" timeout 300 \
  nvim --headless -u NONE -i NONE -n -c "luafile $source_dir/tests/editors/neovim_test.lua" \
  </dev/null >"$work/out" 2>"$work/err"
status=$?
cat "$work/out"
if [ "$status" -ne 0 ] && ! grep -q '^[0-9]* passed, [0-9]* failed$' "$work/out"; then
  fail "nvim exited with status $status"
  sed 's/^/  /' "$work/err"
  finish
fi
exit "$status"
