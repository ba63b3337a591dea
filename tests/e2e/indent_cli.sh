#!/usr/bin/env bash
# ornix indent end to end: printing, -i, --check, --diff, -r, --lines, -j,
# standard input, CRLF files, a missing final line break, off regions, and
# failures.
set -u
. "$(dirname "$0")/lib.bash"

printf 'int f()\n{\nx = 1;\n}' > "$work/a.c"
printf 'int g()\r\n{\r\ny = 2;\r\n}\r\n' > "$work/crlf.c"
printf 'int h()\n{\n    z = 3;\n}\n' > "$work/good.c"

expect_eq "print keeps a missing final line break" "$("$ornix" indent "$work/a.c" | od -c | tail -2 | head -1 | tr -s ' ')" "$(printf 'int f()\n{\n    x = 1;\n}' | od -c | tail -2 | head -1 | tr -s ' ')"
expect_eq "standard input" "$(printf 'f()\n{\nx;\n}\n' | "$ornix" indent -)" "$(printf 'f()\n{\n    x;\n}')"
expect_eq "crlf round trip" "$("$ornix" indent "$work/crlf.c" | od -An -c | tr -s ' \n' ' ')" "$(printf 'int g()\r\n{\r\n    y = 2;\r\n}\r\n' | od -An -c | tr -s ' \n' ' ')"

out=$("$ornix" indent --check "$work/a.c" "$work/good.c" "$work/crlf.c"); status=$?
expect_status "check" "$status" 1
expect_eq "check names what would change" "$out" "$work/a.c
$work/crlf.c"
expect_eq "check changes nothing" "$(cat "$work/a.c")" "$(printf 'int f()\n{\nx = 1;\n}')"

out=$(cd "$work" && "$ornix" indent --diff a.c good.c); status=$?
expect_status "diff" "$status" 1
expect_eq "diff" "$out" '--- a/a.c
+++ b/a.c
@@ -1,4 +1,4 @@
 int f()
 {
-x = 1;
+    x = 1;
 }
\ No newline at end of file'
cp "$work/a.c" "$work/p.c"
(cd "$work" && "$ornix" indent --diff p.c > p.diff; patch -s -p1 < p.diff)
expect_eq "patch takes the diff" "$(cat "$work/p.c")" "$("$ornix" indent "$work/a.c")"
mkdir "$work/g"; cp "$work/a.c" "$work/g/p.c"; cp "$source_dir/samples/sample.c" "$work/g/s.c"
(cd "$work/g" && "$ornix" indent --diff p.c s.c > both.diff; git apply both.diff)
expect_eq "git apply takes the diff" "$(cat "$work/g/p.c")" "$("$ornix" indent "$work/a.c")"
expect_eq "git apply, several hunks" "$(cat "$work/g/s.c")" "$("$ornix" indent "$source_dir/samples/sample.c")"

printf 'f()\n{\na;\nb;\nc;\n}\n' > "$work/lines.c"
expect_eq "lines" "$("$ornix" indent --lines 3:4 "$work/lines.c")" "$(printf 'f()\n{\n    a;\n    b;\nc;\n}')"
# Each --lines takes one range: the names after it are files, not ranges.
cp "$work/lines.c" "$work/lines2.c"
out=$(cd "$work" && "$ornix" indent --check --lines 3:3 lines.c lines2.c 2>&1); status=$?
expect_status "lines takes one range, files after it" "$status" 1
expect_eq "lines takes one range, files after it" "$out" "lines.c
lines2.c"
printf 'f()\n{\na;\n}\ng()\n{\nb;\n}\nh()\n{\nc;\n}\n' > "$work/three.c"
out=$("$ornix" indent --lines 3:3 --lines 11:11 "$work/three.c")
expect_eq "lines repeated" "$out" "$(printf 'f()\n{\n    a;\n}\ng()\n{\nb;\n}\nh()\n{\n    c;\n}')"

# An off region stays as it is, its markers too; the lines after it are
# indented from it as it stands.
printf 'f()\n{\na;\n  // ornix off\nint t[] = { 1,\n\t\t2 };\n/* ornix on */\nb;\n}\n' > "$work/off.c"
expect_eq "off region" "$("$ornix" indent "$work/off.c")" "$(printf 'f()\n{\n    a;\n  // ornix off\nint t[] = { 1,\n\t\t2 };\n/* ornix on */\nb;\n}')"
printf 'f()\n{\n    a;\n/* ornix off */\n  b;\n' > "$work/off_end.c"
"$ornix" indent --check "$work/off_end.c" > /dev/null; status=$?
expect_status "an off without an on runs to the end" "$status" 0

mkdir -p "$work/tree/sub" "$work/tree/zz"
cp "$work/a.c" "$work/tree/sub/b.c"; cp "$work/a.c" "$work/tree/a.h"; cp "$work/a.c" "$work/tree/zz/x.txt"
ln -s "$work/a.c" "$work/tree/link.c"
expect_eq "recursive walk in name order, no links" "$("$ornix" indent --check -r "$work/tree")" "$work/tree/a.h
$work/tree/sub/b.c"

for i in $(seq 1 12); do cp "$work/a.c" "$work/many$i.c"; done
cp "$work/good.c" "$work/many5.c"
mkdir "$work/adir"
one=$("$ornix" indent -j 1 --check "$work"/many*.c "$work/adir" 2>&1); s1=$?
four=$("$ornix" indent -j 4 --check "$work"/many*.c "$work/adir" 2>&1); s4=$?
expect_eq "-j 4 prints as -j 1" "$four" "$one"
expect_eq "-j 4 status as -j 1" "$s4" "$s1"
expect_status "an error wins over would change" "$s1" 2

ln -s "$work/a.c" "$work/alink.c"
"$ornix" indent -i "$work/alink.c"; status=$?
expect_status "-i through a link" "$status" 0
expect_eq "-i rewrote the target" "$(cat "$work/a.c")" "$(printf 'int f()\n{\n    x = 1;\n}')"
expect_eq "-i kept the link" "$(readlink "$work/alink.c")" "$work/a.c"

out=$("$ornix" indent -i - < /dev/null 2>&1); status=$?
expect_status "-i - refused" "$status" 2
expect_eq "-i - message" "$out" "ornix: indent: -i cannot rewrite standard input"

# A rewrite that fails must leave the original whole. Root ignores
# permissions, so the directory is made immutable where the file system
# allows it.
mkdir "$work/frozen"; cp "$work/lines.c" "$work/frozen/f.c"
if chattr +i "$work/frozen" 2>/dev/null; then
  err=$("$ornix" indent -i "$work/frozen/f.c" 2>&1); status=$?
  chattr -i "$work/frozen"
  expect_status "failed rewrite" "$status" 2
  expect_eq "failed rewrite message" "${err%%:*}" "ornix"
  expect_eq "failed rewrite keeps the file" "$(cat "$work/frozen/f.c")" "$(cat "$work/lines.c")"
else
  echo "skipped: this file system cannot make a directory immutable"
fi

finish
