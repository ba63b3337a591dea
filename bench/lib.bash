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

# The two sets the speed benchmarks time: kernel/ (every .c and .h) and the
# $largest_count largest .c files of the tree, found by size in the
# tarball's listing. unpack_sets unpacks only those under $work, once per
# work folder, and sets $src to the tree's root there.
largest_count=20
unpack_sets() {
  src="$work/linux-source-6.1"
  mkdir -p "$work"
  [ -f "$work/unpacked" ] && return
  echo "listing $tarball ..."
  tar -tvJf "$tarball" | awk '$1 ~ /^-/ && $6 ~ /\.c$/ {print $3, $6}' |
    sort -k1,1nr | head -n "$largest_count" | awk '{print $2}' > "$work/largest.list" ||
    fail "cannot list $tarball"
  echo "unpacking kernel/ and the $largest_count largest .c files ..."
  { cat "$work/largest.list"; echo "linux-source-6.1/kernel"; } > "$work/wanted.list"
  tar -xJf "$tarball" -C "$work" -T "$work/wanted.list" || fail "cannot unpack $tarball"
  touch "$work/unpacked"
}

# Lists the files of set $1, one path relative to $src a line.
set_files() {
  case $1 in
    kernel) (cd "$src" && find kernel -type f \( -name '*.c' -o -name '*.h' \) | sort) ;;
    largest) sed 's|^linux-source-6.1/||' "$work/largest.list" ;;
    *) fail "unknown set '$1' (kernel or largest)" ;;
  esac
}

# Fresh copies of set $1's files under $2.
copy_set() {
  rm -rf "$2"
  mkdir -p "$2"
  (cd "$src" && set_files "$1" | xargs -d '\n' cp --parents -t "$2")
}

# vim re-indenting every file named after this command with cindent and
# writing it back, from a clean start (no vimrc, no viminfo, no swap file):
# one headless vim doing gg=G on each file.
vim_reindent=(vim -u NONE -i NONE -N -n -es -c 'set cindent'
  -c 'silent argdo execute "normal! gg=G" | update' -c 'qa!')
