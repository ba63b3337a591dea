#!/usr/bin/env bash
# Installs the Debian package given as $1 on this machine, checks that ornix
# runs from /usr/bin, and removes it again, also when a check fails, so no
# later step finds /usr/bin/ornix. Exits 1 when a check fails or the removal
# leaves a file of the package behind. CI runs it; it needs root.
set -euo pipefail
package=$(realpath "${1:?usage: check-package.sh PACKAGE.deb}")
cd "$(dirname "$0")/.."
files=$(mktemp)
sample=$(mktemp -d)
remove() {
  dpkg -r ornix > /dev/null || true
  local left=0
  while read -r path; do
    [ -f "$path" ] || [ -L "$path" ] || continue
    echo "left behind by dpkg -r ornix: $path" >&2
    left=1
  done < "$files"
  rm -rf "$files" "$sample"
  # The package had no configuration files: clear its record too.
  dpkg --purge ornix > /dev/null 2>&1 || true
  return "$left"
}
trap 'remove || exit 1' EXIT

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$package" > /dev/null
dpkg -L ornix > "$files"

version=$(cd / && /usr/bin/ornix --version)
[ "$version" = "ornix $(dpkg-deb -f "$package" Version)" ] ||
  { echo "ornix --version printed '$version'" >&2; exit 1; }
printf 'int f(void)\n{\nreturn 0;\n}\n' > "$sample/a.c"
out=$(cd "$sample" && env -u ORNIX_MODULE XDG_CONFIG_HOME="$sample" /usr/bin/ornix indent a.c)
expected=$(printf 'int f(void)\n{\n    return 0;\n}')
[ "$out" = "$expected" ] || { echo "ornix indent from /usr/bin printed: $out" >&2; exit 1; }
man -w ornix > /dev/null && man -w git-ornix > /dev/null && man -w 5 ornix.ini > /dev/null
echo "package checked: $package"
