# Shared by the benchmark scripts: set bench_name, then source this file.
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tarball=/usr/src/linux-source-6.1.tar.xz

fail() {
  echo "$bench_name: $*" >&2
  exit 2
}

# The absolute path of program $1, which must be executable.
program_path() {
  [ -x "$1" ] || fail "'$1' is not an executable"
  echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# Debian's linux-source-6.1, installed by the project's install script when
# it is missing.
need_kernel_source() {
  [ -f "$tarball" ] || bash "$bench_dir/../scripts/install-deps.sh" --with-kernel ||
    fail "cannot install linux-source-6.1"
}
