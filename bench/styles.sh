#!/usr/bin/env bash
# How much of a corpus written in each preset's style ornix leaves as it is,
# all on the kernel's kernel/ folder (every .c and .h of Debian's
# linux-source-6.1, 441,330 lines):
#   linux   the folder itself, re-indented: the changed lines of all lines;
#   kr      a reference made from the same files by
#           astyle --style=kr --indent=spaces=4,
#   allman  astyle --style=allman --indent=spaces=4,
#   llvm    clang-format --style=LLVM,
#   whitesmiths  astyle --style=whitesmith --indent=spaces=4 (its values are
#           the library's defaults, none chosen here; measured to show how
#           far they are from the style):
#           every line of the reference has its leading blanks taken off, the
#           result is re-indented, and the lines whose leading blanks differ
#           from the reference's are counted, of all its lines.
# Each preset is taken as `ornix indent --style NAME` has it. Leading blanks
# are compared as bytes for linux and as columns (a tab to the
# next stop of 8, as both formatters and the kernel have it) for the
# references. Blank lines count as alike. After the figures, each style's
# largest groups of remaining differences: the kind of line, ornix's column
# less the reference's, how many, and the first of them as an example.
# Run by hand, never in tests.
#
# usage: styles.sh ORNIX [WORK_DIR]
#   BENCH_STYLES  the presets to measure (default all five)
#   BENCH_SET     KEY=VALUE ... over every preset's values (--set, to try
#                 others)
#   BENCH_GROUPS  groups of differences listed per style (default 3; 0: none)
#   BENCH_JOBS    ornix indent -j (default 8)
set -u
ornix=${1:?usage: styles.sh ORNIX [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/ornix-styles}
styles=${BENCH_STYLES:-linux kr allman llvm whitesmiths}
overrides=${BENCH_SET:-}
groups=${BENCH_GROUPS:-3}
jobs=${BENCH_JOBS:-8}
top=linux-source-6.1
bench_name=styles
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
need_kernel_source
command -v astyle > /dev/null || bash "$bench_dir/../scripts/install-deps.sh" --with-kernel ||
  fail "cannot install astyle"
command -v clang-format > /dev/null || fail "clang-format is not installed"

# The reference's maker, reading a file on standard input.
reference_command() {
  case $1 in
    kr) echo astyle --style=kr --indent=spaces=4 ;;
    allman) echo astyle --style=allman --indent=spaces=4 ;;
    llvm) echo clang-format --style=LLVM ;;
    whitesmiths) echo astyle --style=whitesmith --indent=spaces=4 ;;
  esac
}

# --set for each of BENCH_SET.
set_options=()
for pair in $overrides; do set_options+=(--set "$pair"); done

# Every start of the module writes the user profile back: a folder of the
# run's own. --style decides every value.
export XDG_CONFIG_HOME="$work/config"

# kernel/, unpacked once per work folder.
src="$work/$top"
mkdir -p "$work" || fail "cannot make '$work'"
if [ ! -f "$work/unpacked" ]; then
  echo "unpacking kernel/ of $tarball ..."
  rm -rf "${src:?}"
  tar -xJf "$tarball" -C "$work" --wildcards "$top/kernel/*" || fail "cannot unpack $tarball"
  touch "$work/unpacked"
fi
(cd "$src" && find kernel -type f \( -name '*.c' -o -name '*.h' \) | sort) > "$work/files"
file_count=$(wc -l < "$work/files")

# Lines of file $2 (ornix's) against file $1 (the reference or the
# original), one line per difference: name, line, ornix's column less the
# reference's, kind of line, text. $3 is bytes or columns.
compare='
function column(s,   i, c, ch) {
  c = 0
  for (i = 1; i <= length(s); i++) {
    ch = substr(s, i, 1)
    if (ch == " ") c++
    else if (ch == "\t") c = int(c / 8) * 8 + 8
    else break
  }
  return c
}
function blanks(s) { match(s, /^[ \t]*/); return substr(s, 1, RLENGTH) }
function kind(text, previous) {
  if (previous ~ /\\$/) return "macro body"
  if (text ~ /^(\/\*|\*|\/\/)/) return "comment"
  if (text ~ /^#/) return "preprocessor line"
  if (text ~ /^(case[ \t(]|default[ \t]*:)/) return "case label"
  if (text ~ /^[A-Za-z_][A-Za-z0-9_]*[ \t]*:([^:]|$)/) return "label"
  if (text ~ /^\{/) return "open brace"
  if (text ~ /^\}/) return "close brace"
  if (previous != "" && previous !~ /[;{}:]$/ && previous !~ /\*\/$/ && previous !~ /^[ \t]*#/)
    return "continued line"
  return "statement"
}
{
  if ((getline mine < out) <= 0) { print "styles: " out " is short" > "/dev/stderr"; exit 2 }
  text = $0
  sub(/^[ \t]+/, "", text)
  if (text != "") {
    if (mode == "bytes") differs = blanks($0) != blanks(mine)
    else differs = column($0) != column(mine)
    if (differs)
      printf "%s\t%d\t%+d\t%s\t%s\n", name, FNR, column(mine) - column($0), kind(text, previous), text
    previous = $0
    sub(/[ \t]+$/, "", previous)
  }
}'

printf '%-11s %-46s %8s %8s %7s\n' style "measured against" lines differ share
for style in $styles; do
  case $style in
    linux | kr | allman | llvm | whitesmiths) ;;
    *) fail "unknown style '$style' (linux, kr, allman, llvm or whitesmiths)" ;;
  esac
  run="$work/run/$style"
  rm -rf "$run"
  mkdir -p "$run"
  if [ "$style" = linux ]; then
    reference="$src"
    against="kernel/ as it is"
    mode=bytes
    (cd "$src" && xargs -d '\n' -a "$work/files" cp --parents -t "$run") || fail "cannot copy kernel/"
  else
    reference="$work/ref/$style"
    maker=$(reference_command "$style")
    against=$maker
    mode=columns
    # Made once per work folder and maker.
    made="$maker ($(${maker%% *} --version 2>&1 | head -1))"
    if [ "$(cat "$reference.made" 2> /dev/null)" != "$made" ]; then
      echo "making the $style reference with $maker ..." >&2
      rm -rf "$reference"
      while IFS= read -r file; do
        mkdir -p "$reference/$(dirname "$file")"
        $maker < "$src/$file" > "$reference/$file" || fail "$maker failed on $file"
      done < "$work/files"
      echo "$made" > "$reference.made"
    fi
    while IFS= read -r file; do
      mkdir -p "$run/$(dirname "$file")"
      sed 's/^[ \t]*//' "$reference/$file" > "$run/$file"
    done < "$work/files"
  fi
  (cd "$run" && "$ornix" indent --style "$style" "${set_options[@]}" -i -r -j "$jobs" kernel) ||
    fail "ornix indent failed on the $style corpus"

  : > "$work/$style.differences"
  lines=0
  while IFS= read -r file; do
    lines=$((lines + $(wc -l < "$reference/$file")))
    awk -v out="$run/$file" -v name="$file" -v mode="$mode" "$compare" "$reference/$file" \
      >> "$work/$style.differences" || fail "cannot compare $file"
  done < "$work/files"
  differ=$(wc -l < "$work/$style.differences")
  printf '%-11s %-46s %8d %8d %6.2f%%\n' "$style" "$against" "$lines" "$differ" \
    "$(awk -v d="$differ" -v l="$lines" 'BEGIN { print (l > 0 ? 100 * d / l : 0) }')"
done
echo "($file_count files; differences listed in $work/STYLE.differences)"

[ "$groups" -gt 0 ] || exit 0
for style in $styles; do
  echo
  echo "$style: the largest groups of differences (kind of line, ornix's column less the reference's)"
  awk -F '\t' -v top="$groups" '
    { key = $4 ", " $3; n[key]++; if (!(key in example)) example[key] = $1 ":" $2 ": " $5 }
    END { for (key in n) printf "%d\t%s\t%s\n", n[key], key, example[key] }' \
    "$work/$style.differences" | sort -t "$(printf '\t')" -k1,1nr | head -n "$groups" |
    awk -F '\t' '{ printf "  %7d  %-26s e.g. %s\n", $1, $2, substr($3, 1, 90) }'
done
