#!/usr/bin/env bash
# Choosing a style: project files found from each file, presets, --style,
# --set and --assume-filename on indent and run, ornix settings, UseTabs=0,
# and the strict reading of what a project or the command line gives.
set -u
. "$(dirname "$0")/lib.bash"

# A tree with two styles and a user profile that neither may leak into.
mkdir -p "$work/config" "$work/k/sub" "$work/t" "$work/plain"
printf '[ORNIX_INDENTER]\nIndentLevel=2\nBraceOffset=2\nUseTabs=1\n' > "$work/config/ornix.INI"
printf '; the kernel style\n[ORNIX_INDENTER]\nStyle=linux\nCaseOffset=0\n' > "$work/k/.ornix.ini"
printf '[ornix_indenter]\nstyle=KR\n' > "$work/t/.ornix.ini"
kr_text='int f(int x)
{
    if (x) {
        return 1;
    }
    return 0;
}'
k_text=$(printf 'int f(int x)\n{\n\tif (x) {\n\t\treturn 1;\n\t}\n\treturn 0;\n}')
flat=$(printf '%s\n' "$kr_text" | sed 's/^[ \t]*//')
printf '%s\n' "$flat" > "$work/k/sub/a.c"
printf '%s\n' "$flat" > "$work/t/b.c"
printf '%s\n' "$flat" > "$work/plain/c.c"
printf '%s\n' "$(printf '%s\n' "$k_text" | sed 's/^[ \t]*//')" > "$work/k/s.c"

# --- ornix settings ---
expect_eq "settings: the nearest project file, a preset with a key over it" \
  "$("$ornix" settings "$work/k/sub")" "; settings from $work/k/.ornix.ini
[ORNIX_INDENTER]
LineCommentAlign=1
TabAlwaysIndent=0
IndentLevel=8
BraceImaginaryOffset=0
BraceOffset=0
ArgdeclIndent=8
LabelOffset=-8
CaseOffset=0
ContinuedStatementOffset=8
TabSize=8
UseTabs=1"
expect_eq "settings: --style and --set" \
  "$("$ornix" settings --style llvm --set indentlevel=3 --set UseTabs=1 "$work/k" | sed -n '1p;5p;13p')" \
  "; settings from preset llvm with --set IndentLevel=3 UseTabs=1
IndentLevel=3
UseTabs=1"
expect_eq "settings: without a project file, the user profile" \
  "$(cd "$work/plain" && "$ornix" settings | sed -n '1p;5p;7p;13p')" \
  "; settings from the user profile $work/config/ornix.INI
IndentLevel=2
BraceOffset=2
UseTabs=1"
"$ornix" settings "$work/nowhere" > /dev/null 2>&1
expect_status "settings: a path that does not exist" "$?" 2
mkdir "$work/saved"; cp "$work/plain/c.c" "$work/saved/c.c"
"$ornix" settings --style llvm --set CaseOffset=-2 > "$work/saved/.ornix.ini"
expect_eq "settings saved as a project file give the same result" \
  "$("$ornix" indent "$work/saved/c.c")" "$("$ornix" indent --style llvm --set CaseOffset=-2 "$work/plain/c.c")"

# --- indent: each file its own settings ---
expect_eq "kr from the project file, over the user profile" "$("$ornix" indent "$work/t/b.c")" "$kr_text"
expect_eq "linux from the project file above" "$("$ornix" indent "$work/k/s.c")" "$k_text"
expect_eq "the user profile where no project file is" "$("$ornix" indent "$work/plain/c.c" | sed -n 3p)" "  if (x) {"
expect_eq "--style over the project file" "$("$ornix" indent --style kr "$work/k/sub/a.c")" "$kr_text"
expect_eq "--style FILE" "$(cd "$work" && "$ornix" indent --style t/.ornix.ini k/sub/a.c)" "$kr_text"
expect_eq "--set over everything" "$("$ornix" indent --style kr --set IndentLevel=8 --set indentlevel=2 "$work/k/s.c" | sed -n 3p)" "  if (x) {"
expect_eq "standard input looks up from the current directory" \
  "$(cd "$work/t" && "$ornix" indent - < "$work/plain/c.c")" "$kr_text"
expect_eq "standard input as --assume-filename" \
  "$(cd "$work/plain" && "$ornix" indent --assume-filename ../t/x.c - < "$work/plain/c.c")" "$kr_text"
out=$(cd "$work" && "$ornix" indent --diff --assume-filename t/x.c - < "$work/plain/c.c" | head -2)
expect_eq "--assume-filename names the diff" "$out" "--- a/t/x.c
+++ b/t/x.c"

one=$("$ornix" indent -j 1 --diff -r "$work/k" "$work/t" "$work/plain"); s1=$?
four=$("$ornix" indent -j 4 --diff -r "$work/k" "$work/t" "$work/plain"); s4=$?
expect_eq "-j 4 with each file's settings prints as -j 1" "$four" "$one"
expect_eq "-j 4 status as -j 1" "$s4" "$s1"
expect_eq "-j 1 used each file's settings" "$(printf '%s\n' "$one" | grep -c '^+++')" 4

# --- UseTabs ---
printf '%s\n' "$k_text" > "$work/tabs.c"
"$ornix" indent --check --style linux "$work/tabs.c" > /dev/null
expect_status "linux leaves the kernel's tabs" "$?" 0
expect_eq "UseTabs=0 leaves spaces only, columns kept" \
  "$("$ornix" indent --style linux --set UseTabs=0 "$work/tabs.c")" "$(printf '%s\n' "$k_text" | expand -t 8)"
expect_eq "UseTabs=0 on ornix run: what is re-indented is spaces" \
  "$("$ornix" run --style linux --set UseTabs=0 --at 4:1 "$work/k/s.c" ORX_DoCIndent | sed -n 4p)" "        return 1;"
printf '[ORNIX_INDENTER]\nUseTabs=0\nIndentLevel=8\nBraceOffset=0\n' > "$work/config/ornix.INI"
expect_eq "UseTabs from the user profile" "$("$ornix" indent "$work/tabs.c" | sed -n 3p)" "        if (x) {"

# --- run ---
expect_eq "run takes the project file" "$("$ornix" run "$work/t/b.c" goto:3:1 ORX_DoCIndent | sed -n 3p)" "    if (x) {"
expect_eq "run - with --assume-filename" \
  "$("$ornix" run --assume-filename "$work/k/x.c" - goto:3:1 ORX_DoCIndent < "$work/t/b.c" | sed -n 3p)" "$(printf '\tif (x) {')"

# --- strict input: one line, exit 2, nothing written ---
mkdir -p "$work/bad" "$work/good" "$work/dirini/.ornix.ini"
printf '[ORNIX_INDENTER]\nIndentLevel=4\nFoo=1\n' > "$work/bad/.ornix.ini"
printf '[ORNIX_INDENTER]\nStyle=kr\n' > "$work/good/.ornix.ini"
cp "$work/plain/c.c" "$work/good/a.c"; cp "$work/plain/c.c" "$work/bad/z.c"; cp "$work/plain/c.c" "$work/dirini/d.c"
check_error() {  # NAME EXPECTED-MESSAGE ARGS...
  local name=$1 expected=$2 out status
  shift 2
  out=$("$ornix" "$@" 2>&1 >/dev/null); status=$?
  expect_status "$name" "$status" 2
  expect_eq "$name: message" "$out" "$expected"
}
check_error "an unknown key" "ornix: $work/bad/.ornix.ini:3: unknown key 'Foo'" indent -i "$work/good/a.c" "$work/bad/z.c"
expect_eq "no file is written before every project file is checked" "$(cat "$work/good/a.c")" "$flat"
printf '[ORNIX_INDENTER]\nBraceOffset=99999\n' > "$work/bad/.ornix.ini"
check_error "a value out of range" "ornix: $work/bad/.ornix.ini:2: BraceOffset must be -64 to 64" indent -j 4 -i -r "$work/good" "$work/bad"
expect_eq "nothing written under -j either" "$(cat "$work/good/a.c")" "$flat"
check_error "a project file that is a directory" \
  "ornix: cannot read '$work/dirini/.ornix.ini': Is a directory" indent "$work/dirini/d.c"
check_error "--set with an unknown key" "ornix: --set 'Foo=1': unknown key 'Foo'" indent --set Foo=1 "$work/good/a.c"
check_error "--set out of range" "ornix: --set 'IndentLevel=65': IndentLevel must be 0 to 64" run --set IndentLevel=65 "$work/good/a.c" ORX_DoCIndent
check_error "--style naming nothing" \
  "ornix: --style 'x': no preset or readable file of that name (presets: linux, kr, allman, llvm, whitesmiths)" \
  settings --style x
check_error "a bad project file on run" "ornix: $work/bad/.ornix.ini:2: BraceOffset must be -64 to 64" run "$work/bad/z.c" ORX_DoCIndent
check_error "--assume-filename without -" "ornix: indent: --assume-filename goes with a single - (standard input)" indent --assume-filename x.c "$work/good/a.c"
expect_eq "the good file is as it was" "$(cat "$work/good/a.c")" "$flat"

finish
