#!/usr/bin/env bash
# Installs every Debian package and Node package that any build, test or
# benchmark of ornix needs. Safe to run again: what is already there stays.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libpcre2-dev nlohmann-json3-dev libcli11-dev libncurses-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  tmux neovim nodejs time patch git
  scdoc man-db file dpkg-dev
  emacs-nox elpa-eglot vim
)

# Debian's nodejs comes without npm (the protocol peer's packages need it);
# other builds of nodejs carry their own and conflict with Debian's npm.
command -v npm > /dev/null 2>&1 || packages+=(npm)

if [ "${1:-}" = "--with-kernel" ]; then
  packages+=(linux-source-6.1 xz-utils vim-nox valgrind astyle indent gnuplot-nox)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The protocol peer's Node packages (tests/lsp/node_modules), exactly as its
# package-lock.json pins them; nothing is fetched when they are all there.
peer_dir="$(cd "$(dirname "$0")/.." && pwd)/tests/lsp"
if ! (cd "$peer_dir" && npm ls --all > /dev/null 2>&1); then
  (cd "$peer_dir" && npm ci --no-audit --no-fund)
fi
