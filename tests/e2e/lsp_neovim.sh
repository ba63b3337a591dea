#!/usr/bin/env bash
# ornix lsp in a real editor: headless Neovim types Return, "{" and "}" into
# C buffers and formats a badly indented file (tests/lsp/neovim_test.lua).
set -u
. "$(dirname "$0")/lib.bash"

if ! command -v nvim >/dev/null; then
  fail "nvim is not installed (Debian package neovim)"
  finish
  exit
fi
ORNIX_PROGRAM="$ornix" ORNIX_WORK="$work/files" timeout 300 \
  nvim --headless -u NONE -i NONE -n -c "luafile $source_dir/tests/lsp/neovim_test.lua" \
  </dev/null >"$work/out" 2>"$work/err"
status=$?
cat "$work/out"
if [ "$status" -ne 0 ] && ! grep -q '^[0-9]* passed, [0-9]* failed$' "$work/out"; then
  # The driver never got to its closing line: say why, in the same form.
  fail "nvim exited with status $status"
  sed 's/^/  /' "$work/err"
  finish
fi
exit "$status"
