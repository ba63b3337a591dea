#!/usr/bin/env bash
# ornix indent for CI and editors: --check --diagnostics, the -v summary and
# the progress line, --exclude in -r walks, and --column-of.
set -u
. "$(dirname "$0")/lib.bash"

# Default settings: IndentLevel 4, TabSize 8.
printf 'int f(void)\n{\n  a;\n\tb;\n    c;\n}\n' > "$work/f.c"
printf 'int g(void)\n{\nx;\n}\n' > "$work/g.c"
printf 'int h(void)\n{\n    y;\n}\n' > "$work/h.c"

# --diagnostics: one line per line that would change, in file and line order;
# COL counts the blanks before plus 1, the columns count tabs to their stops.
out=$(cd "$work" && "$ornix" indent --check --diagnostics -j 2 g.c f.c h.c); status=$?
expect_status "diagnostics" "$status" 1
expect_eq "diagnostics" "$out" "g.c:3:1: indentation is 0 columns, should be 4
f.c:3:3: indentation is 2 columns, should be 4
f.c:4:2: indentation is 8 columns, should be 4"
out=$("$ornix" indent --check --diagnostics - < "$work/g.c")
expect_eq "diagnostics on standard input" "$out" "-:3:1: indentation is 0 columns, should be 4"
out=$("$ornix" indent --check --diagnostics "$work/h.c"); status=$?
expect_status "diagnostics, nothing to change" "$status" 0
expect_eq "diagnostics, nothing to change" "$out" ""
out=$("$ornix" indent --check --diagnostics --lines 4:4 "$work/f.c")
expect_eq "diagnostics within --lines" "$out" "$work/f.c:4:2: indentation is 8 columns, should be 4"
# A line in the right column whose tabs must become spaces (UseTabs=0).
printf 'int t(void)\n{\n\tif (x)\n\t    y;\n}\n' > "$work/tabs.c"
out=$("$ornix" indent --check --diagnostics --set IndentLevel=8 --set UseTabs=0 "$work/tabs.c")
expect_eq "diagnostics, tabs to spaces" "$out" \
  "$work/tabs.c:3:2: indentation is 8 columns of tabs, should be 8 columns of spaces
$work/tabs.c:4:6: indentation is 12 columns of tabs, should be 12 columns of spaces"
out=$("$ornix" indent --check --diagnostics --assume-filename src/g.c - < "$work/g.c")
expect_eq "diagnostics under --assume-filename" "$out" \
  "src/g.c:3:1: indentation is 0 columns, should be 4"
out=$("$ornix" indent --diagnostics "$work/f.c" 2>&1); status=$?
expect_status "diagnostics without --check" "$status" 2
expect_eq "diagnostics without --check" "$out" "ornix: indent: --diagnostics needs --check"

# -v: one summary line on standard error, after everything else.
err=$(cd "$work" && "$ornix" indent -v --check f.c g.c h.c none.c 2>&1 > /dev/null); status=$?
expect_status "verbose, a file missing" "$status" 2
expect_eq "verbose summary under --check" "$(sed -E 's/[0-9]+\.[0-9]{2} s$/S s/' <<< "$err")" \
  "ornix: cannot read 'none.c': No such file or directory
ornix: 3 files read, 2 would change, 3 lines re-indented, S s"
cp "$work/f.c" "$work/f2.c"
err=$("$ornix" indent -v -i "$work/f2.c" 2>&1 > /dev/null)
expect_eq "verbose summary under -i" "$(sed -E 's/[0-9]+\.[0-9]{2} s$/S s/' <<< "$err")" \
  "ornix: 1 files read, 1 changed, 2 lines re-indented, S s"
expect_eq "-j 4 counts as -j 1" \
  "$("$ornix" indent -v -j 4 --diff "$work"/[fgh].c 2>&1 > /dev/null | cut -d, -f1-3)" \
  "$("$ornix" indent -v -j 1 --diff "$work"/[fgh].c 2>&1 > /dev/null | cut -d, -f1-3)"

# Progress is for terminals only: never a carriage return in a pipe.
mkdir "$work/many"
for i in $(seq 1 40); do cp "$source_dir/samples/sample.c" "$work/many/s$i.c"; done
err=$("$ornix" indent -v --check -j 1 -r "$work/many" 2>&1 > /dev/null)
expect_eq "no progress without a terminal" "$(tr -d '\n' <<< "$err" | tr '\r' R | grep -c R)" "0"
# On a terminal (script(1) makes one): a short run draws nothing; a run
# that by its own summary took well over a second drew "D/T files" and
# erased it before the summary.
on_terminal() { script -qec "$1" "$work/typescript" > /dev/null; tr -d '\n' < "$work/typescript"; }
out=$(on_terminal "'$ornix' indent -v --check '$work/f.c' '$work/g.c' > /dev/null")
expect_eq "no progress in a short run" "$(grep -c $'\r.*files\r' <<< "$out")" "0"
grep -q 'ornix: 2 files read' <<< "$out" && pass || fail "summary on a terminal: $out"
mkdir "$work/long"
for i in $(seq 1 20); do cat "$source_dir/samples/sample.c"; done > "$work/long/s1.c"
for i in $(seq 2 300); do cp "$work/long/s1.c" "$work/long/s$i.c"; done
out=$(on_terminal "'$ornix' indent -v --check -j 1 -r '$work/long' > /dev/null")
seconds=$(sed -nE 's/.*lines re-indented, ([0-9]+)\.([0-9]{2}) s.*/\1\2/p' <<< "$out")
if [ "${seconds:-0}" -ge 120 ]; then
  grep -qE $'\rornix: [0-9]+/300 files' <<< "$out" && pass || fail "progress on a terminal: $out"
  grep -qE $'\r +\rornix: 300 files read' <<< "$out" && pass || fail "progress erased before the summary"
else
  echo "skipped: the long run took less than 1.2 s, too short for progress"
fi

# --exclude: matched below each walked folder; a matching folder is not
# entered; files named on the command line are never left out.
mkdir -p "$work/tree/gen/deep" "$work/tree/src" "$work/tree/third_party/lib"
for file in gen/a.c gen/deep/b.c src/c.c src/c_test.c src/d.h third_party/lib/e.c top.c; do
  cp "$work/g.c" "$work/tree/$file"
done
# walked EXCLUDE...: the files a --check -r walk of tree finds.
walked() {
  local args=()
  for glob in "$@"; do args+=(--exclude "$glob"); done
  (cd "$work" && "$ornix" indent --check -r "${args[@]}" tree | sed 's|^tree/||' | tr '\n' ' ')
}
expect_eq "exclude: none" "$(walked)" \
  "gen/a.c gen/deep/b.c src/c.c src/c_test.c src/d.h third_party/lib/e.c top.c "
expect_eq "exclude: a folder" "$(walked gen)" "src/c.c src/c_test.c src/d.h third_party/lib/e.c top.c "
expect_eq "exclude: star stays in a folder" "$(walked '*.c')" \
  "gen/a.c gen/deep/b.c src/c.c src/c_test.c src/d.h third_party/lib/e.c "
expect_eq "exclude: double star crosses" "$(walked '**/*_test.c' 'third_party/**')" \
  "gen/a.c gen/deep/b.c src/c.c src/d.h top.c "
expect_eq "exclude: class and question" "$(walked 'src/[cd].?' 'gen/*/b.c')" \
  "gen/a.c src/c_test.c third_party/lib/e.c top.c "
out=$(cd "$work" && "$ornix" indent --check -r --exclude '*.c' tree/top.c tree/src)
expect_eq "exclude: named files stay" "$out" "tree/top.c
tree/src/d.h"
out=$("$ornix" indent --check -r --exclude 'src/[ab' "$work/tree" 2>&1); status=$?
expect_status "exclude: bad pattern" "$status" 2
expect_eq "exclude: bad pattern" "$out" "ornix: indent: bad --exclude 'src/[ab': a '[' is not closed"

# --column-of: the column the line gets from the text above it as it stands,
# an empty line included, for an editor's indent expression reading the
# buffer from standard input; the same column re-indenting gives the line.
printf 'int f(void)\n{\n    if (x)\n\n  y;\n}\n' > "$work/col.c"
for case in "1 0" "2 0" "3 4" "4 8" "5 8" "6 0"; do
  set -- $case
  out=$("$ornix" indent --column-of "$1" - < "$work/col.c"); status=$?
  expect_status "column of line $1" "$status" 0
  expect_eq "column of line $1" "$out" "$2"
done
printf 'int f(void)\n{\nif (x)\n\n  y;\n}\n' > "$work/askew.c"
for line in 3 5 6; do
  expect_eq "column of line $line as re-indenting it gives" \
    "$("$ornix" indent --column-of "$line" "$work/askew.c")" \
    "$("$ornix" indent --lines "$line:$line" "$work/askew.c" | sed -n "${line}p" | expand | sed -E 's/^( *).*/\1/' | tr -d '\n' | wc -c)"
done
expect_eq "column of a file, unchanged" "$("$ornix" indent --column-of 5 "$work/col.c"; cat "$work/col.c")" \
  "8
$(cat "$work/col.c")"
# The file's style decides: a project file found from --assume-filename.
mkdir -p "$work/proj/src"
printf '[ORNIX_INDENTER]\nStyle=llvm\n' > "$work/proj/.ornix.ini"
expect_eq "column of under a project file" \
  "$(cd "$work" && "$ornix" indent --column-of 3 --assume-filename proj/src/a.c - < "$work/askew.c")" "2"
expect_eq "column of under --style" "$("$ornix" indent --column-of 3 --style llvm - < "$work/askew.c")" "2"
# In an off region a line keeps its column, and a blank one takes the
# column of the line above, as Return there does.
printf 'int f(void)\n{\n/* ornix off */\n      a;\n\n/* ornix on */\nb;\n}\n' > "$work/off.c"
for case in "4 6" "5 6" "7 4"; do
  set -- $case
  expect_eq "column of line $1 by an off region" "$("$ornix" indent --column-of "$1" "$work/off.c")" "$2"
done
out=$("$ornix" indent --column-of 9 - < "$work/col.c" 2>&1); status=$?
expect_status "column of a line past the end" "$status" 2
expect_eq "column of a line past the end" "$out" "ornix: indent: --column-of 9: standard input has fewer lines"
out=$("$ornix" indent --column-of 2 --check "$work/col.c" 2>&1); status=$?
expect_status "column of with --check" "$status" 2

finish
