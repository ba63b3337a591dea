#!/usr/bin/env bash
# Runs `ornix indent` over every .c and .h file of the kernel's kernel/ folder
# (Debian's linux-source-6.1) and checks, file by file: it finishes within a
# generous timeout (a hang, not a speed check), only leading blanks change,
# and a second run over its own output changes nothing.
#
# usage: kernel_check.sh ORNIX [WORK_DIR] [SUBTREE]
#   SUBTREE defaults to kernel; "." runs the whole tree (by hand: long).
set -u
ornix=${1:?usage: kernel_check.sh ORNIX [WORK_DIR] [SUBTREE]}
work=${2:-${TMPDIR:-/tmp}/ornix-kernel}
subtree=${3:-kernel}
tarball=/usr/src/linux-source-6.1.tar.xz
timeout_seconds=${ORNIX_KERNEL_TIMEOUT:-300}

if [ ! -f "$tarball" ]; then
  echo "kernel_check: $tarball is missing (install linux-source-6.1)" >&2
  exit 2
fi
src="$work/linux-source-6.1"
if [ ! -d "$src/$subtree" ]; then
  mkdir -p "$work"
  if [ "$subtree" = "." ]; then
    tar -xJf "$tarball" -C "$work"
  else
    tar -xJf "$tarball" -C "$work" --wildcards "linux-source-6.1/$subtree/*"
  fi
fi
export XDG_CONFIG_HOME="$work/config"
out="$work/out"
rm -rf "$out"
mkdir -p "$out"

# The list is made first: read from a process substitution, a loop this
# long has seen bash wait for that substitution's end while it still
# writes, and hang.
find "$src/$subtree" \( -name '*.c' -o -name '*.h' \) -type f -print0 | sort -z > "$out/files"

files=0 lines=0 changed_lines=0 passed=0 failed=0 not_fixed=0
slow=()
while IFS= read -r -d '' file; do
  files=$((files + 1))
  rel=${file#"$src"/}
  first="$out/first.c" second="$out/second.c"
  start=$(date +%s%N)
  timeout "$timeout_seconds" "$ornix" indent "$file" > "$first" 2> "$out/err"
  status=$?
  elapsed=$((($(date +%s%N) - start) / 1000000))
  if [ $status -eq 124 ]; then
    echo "FAIL: $rel did not finish within ${timeout_seconds}s"
    failed=$((failed + 1))
    continue
  fi
  if [ $status -ne 0 ]; then
    echo "FAIL: $rel: exit status $status: $(head -1 "$out/err")"
    failed=$((failed + 1))
    continue
  fi
  [ "$elapsed" -gt 10000 ] && slow+=("$rel ${elapsed}ms")
  # Only leading blanks may change: the texts match once they are stripped.
  if ! cmp -s <(sed 's/^[ \t]*//' "$file") <(sed 's/^[ \t]*//' "$first"); then
    echo "FAIL: $rel: something other than leading blanks changed"
    failed=$((failed + 1))
    continue
  fi
  n=$(wc -l < "$file")
  lines=$((lines + n))
  changed_lines=$((changed_lines + $(diff "$file" "$first" | grep -c '^<')))
  timeout "$timeout_seconds" "$ornix" indent "$first" > "$second" 2>/dev/null
  if ! cmp -s "$first" "$second"; then
    echo "NOT A FIXED POINT: $rel: the second run changes $(diff "$first" "$second" | grep -c '^<') lines, first at line $(cmp "$first" "$second" | awk '{print $NF}')"
    not_fixed=$((not_fixed + 1))
    failed=$((failed + 1))
    continue
  fi
  passed=$((passed + 1))
done < "$out/files"

echo "files: $files, lines: $lines, changed lines: $changed_lines, not a fixed point: $not_fixed"
for s in "${slow[@]}"; do echo "over 10 s: $s"; done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
