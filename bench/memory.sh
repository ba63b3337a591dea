#!/usr/bin/env bash
# Peak memory of `ornix indent` on one big file: printing it and rewriting it
# with -i, each as one process with -j 1, measured by GNU time. The file is
# copies of a small carelessly indented function, or the file given. Prints
# each mode's peak resident set size and its ratio to the file's size.
#
# usage: memory.sh ORNIX [FILE]
#   BENCH_MB        size of the generated file in MB (default 100)
#   BENCH_WORK_DIR  where the file and the copy -i rewrites go
#                   (default ${TMPDIR:-/tmp}/ornix-memory)
set -u
ornix=${1:?usage: memory.sh ORNIX [FILE]}
given=${2:-}
megabytes=${BENCH_MB:-100}
work=${BENCH_WORK_DIR:-${TMPDIR:-/tmp}/ornix-memory}
gnu_time=/usr/bin/time

bench_name=memory
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
[ -x "$gnu_time" ] || fail "GNU time is not installed (Debian package 'time')"
mkdir -p "$work" || fail "cannot make '$work'"
export XDG_CONFIG_HOME="$work/config"

if [ -n "$given" ]; then
  [ -f "$given" ] || fail "'$given' is not a regular file"
  source=$given
else
  # Whole copies of the function, made once per size.
  source="$work/generated-${megabytes}mb.c"
  if [ ! -f "$source" ]; then
    cat > "$work/unit.c" << 'EOF'
/* Counts the words of s that are longer than limit. */
static int
count_long_words(const char *s, int limit)
{
int count = 0, length = 0;
for (; *s != '\0'; s++)
{
if (*s == ' ' || *s == '\t')
{
        if (length > limit)
count++;
length = 0;
}
  else
length++;
}
return count + (length > limit);
}
EOF
    lines=$(wc -l < "$work/unit.c")
    copies=$((megabytes * 1000000 / $(wc -c < "$work/unit.c") + 1))
    echo "generating $source ($copies copies of a function) ..."
    yes "$(cat "$work/unit.c")" | head -n $((copies * lines)) > "$source.part" &&
      mv "$source.part" "$source" || fail "cannot write '$source'"
  fi
fi
bytes=$(wc -c < "$source")
file_lines=$(wc -l < "$source")

# measure MODE: runs ornix indent in that mode under GNU time and prints the
# table row.
measure() {
  local mode=$1 report="$work/time.txt" target=$source
  local args=(indent -j 1)
  if [ "$mode" = "-i" ]; then
    # -i rewrites a copy, so the file stays as it was for the next run.
    target="$work/rewrite.c"
    cp "$source" "$target" || fail "cannot copy '$source'"
    args+=(-i)
  fi
  "$gnu_time" -v -o "$report" "$ornix" "${args[@]}" "$target" > /dev/null
  local status=$?
  [ "$status" -eq 0 ] || fail "ornix indent $mode failed (exit status $status)"
  local peak seconds
  peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$report")
  printf '%-6s %10d %12d %9s %9s\n' "$mode" "$bytes" "$peak" \
    "$(awk -v kb="$peak" -v b="$bytes" 'BEGIN { printf "%.2f", kb * 1024 / b }')" "$seconds"
  rm -f "$work/rewrite.c"
}

# The cost of the program and module themselves, before any text.
: > "$work/empty.c"
"$gnu_time" -f %M -o "$work/time.txt" "$ornix" indent "$work/empty.c" > /dev/null ||
  fail "ornix indent failed on an empty file"
echo "$source: $bytes bytes, $file_lines lines; an empty file peaks at $(cat "$work/time.txt") KB"
printf '%-6s %10s %12s %9s %9s\n' mode "file B" "peak RSS KB" "RSS/file" "wall"
measure print
measure -i
