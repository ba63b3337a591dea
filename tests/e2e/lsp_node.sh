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
# scripts/install-deps.sh installs the peer's packages; a test installs nothing.
if [ ! -d "$peer_dir/node_modules/vscode-languageserver-protocol" ]; then
  fail "the protocol peer's packages are missing from tests/lsp/node_modules (run scripts/install-deps.sh)"
  finish
  exit
fi
timeout 300 node "$peer_dir/peer_test.js" "$ornix" "$work/files" </dev/null
