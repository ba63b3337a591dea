#!/usr/bin/env bash
# ornix lsp from a protocol peer (vscode-languageserver-protocol under Node):
# position encodings, CRLF documents, the commands, lifecycle errors and
# malformed messages (tests/lsp/peer_test.js).
set -u
. "$(dirname "$0")/lib.bash"

peer_dir="$source_dir/tests/lsp"
if ! command -v node >/dev/null; then
  fail "node is not installed"
  finish
  exit
fi
if [ ! -d "$peer_dir/node_modules" ]; then
  if ! (cd "$peer_dir" && npm ci --no-audit --no-fund >"$work/npm.log" 2>&1); then
    fail "npm ci in $peer_dir failed"
    sed 's/^/  /' "$work/npm.log"
    finish
    exit
  fi
fi
timeout 300 node "$peer_dir/peer_test.js" "$ornix" "$work/files" </dev/null
