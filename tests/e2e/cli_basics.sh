#!/usr/bin/env bash
# The ornix program's contract: commands, run with typing and moves, the
# profile written at start-up, line ends, and one-line errors with status 2.
set -u
. "$(dirname "$0")/lib.bash"

# commands: the twelve prototypes, in registration order; the profile appears.
out=$("$ornix" commands); status=$?
expect_status "commands" "$status" 0
expect_eq "commands list" "$out" "void ORX_DoCIndent
void ORX_DoCNewline
void ORX_COpen
void ORX_CClose
void ORX_ForwardCexp
void ORX_BackwardCexp
void ORX_KillCexp
void ORX_StartOfDefun
void ORX_EndOfDefun
void ORX_UpLevel
void ORX_IndentFunction
void ORX_Configure"
expect_eq "profile written at start-up" "$(head -3 "$XDG_CONFIG_HOME/ornix.INI")" "[ORNIX_INDENTER]
LineCommentAlign=1
TabAlwaysIndent=0"

# run: CRLF files are shown with bare line breaks and written back with CRLF.
printf 'a\r\nb\r\n' > "$work/crlf.c"
out=$("$ornix" run --at 2:1 "$work/crlf.c" type:x | od -c | tr -s ' ')
expect_eq "crlf typing" "$out" "$(printf 'a\r\nxb\r\n' | od -c | tr -s ' ')"
out=$("$ornix" run --json --at 2:1 "$work/crlf.c" type:x)
expect_eq "crlf json" "$out" '{"text":"a\r\nxb\r\n","cursor":{"offset":3,"line":2,"column":2},"messages":[],"errors":[]}'

# type: escapes, goto by offset and by line and column, standard input.
out=$(printf 'ab\ncd\n' | "$ornix" run --json - 'type:\\x\t' goto:5 type:y goto:1:3 type:z)
expect_eq "escapes and goto" "$out" '{"text":"\\xz\taby\ncd\n","cursor":{"offset":3,"line":1,"column":4},"messages":[],"errors":[]}'
# A column counts characters: the UTF-8 'é' is one.
printf 'é=1\n' > "$work/utf8.c"
out=$("$ornix" run --json --at 1:2 "$work/utf8.c" type:x)
expect_eq "utf-8 column" "$out" '{"text":"éx=1\n","cursor":{"offset":3,"line":1,"column":3},"messages":[],"errors":[]}'
# Bytes that are not UTF-8 are kept on disk and shown as U+FFFD in JSON.
printf 'a\xffb\n' > "$work/bad.c"
expect_eq "invalid utf-8 kept" "$("$ornix" run "$work/bad.c" goto:0 | od -An -tx1 | tr -d ' \n')" "61ff620a"
expect_eq "invalid utf-8 in json" "$("$ornix" run --json "$work/bad.c" goto:0 | cut -d, -f1)" '{"text":"a�b\n"'

# Errors: one line on standard error, status 2, nothing on standard output.
printf 'x\n' > "$work/x.c"
printf 'a\0b' > "$work/nul.c"
mkdir -p "$work/dir"
mkfifo "$work/fifo"
check_error() {  # NAME EXPECTED-STDERR ARGS...
  local name=$1 expected=$2; shift 2
  local out err status
  out=$("$ornix" "$@" 2>"$work/err"); status=$?
  err=$(cat "$work/err")
  expect_status "$name" "$status" 2
  expect_eq "$name (stdout empty)" "$out" ""
  expect_eq "$name (message)" "$err" "$expected"
}
check_error "unknown step" "ornix: run: unknown command 'ORX_Nothing' (see 'ornix commands')" run "$work/x.c" ORX_Nothing
check_error "configure refused" "ornix: run: orx_configure is not available here (use 'ornix configure')" run "$work/x.c" orx_configure
check_error "bad escape" "ornix: run: bad step 'type:\\q': unknown escape '\\q'" run "$work/x.c" 'type:\q'
check_error "offset outside" "ornix: run: offset 3 is outside the text (0..2)" run --offset 3 "$work/x.c" goto:0
check_error "at outside" "ornix: run: --at 1:4 is outside the text" run --at 1:4 "$work/x.c" goto:0
check_error "goto outside" "ornix: run: step 'goto:9' is outside the text" run "$work/x.c" goto:9
check_error "missing file" "ornix: cannot read '$work/none.c': No such file or directory" run "$work/none.c" goto:0
check_error "binary file" "ornix: cannot read '$work/nul.c': binary file (it holds a NUL byte)" run "$work/nul.c" goto:0
check_error "directory" "ornix: cannot read '$work/dir': Is a directory" run "$work/dir" goto:0
check_error "fifo" "ornix: cannot read '$work/fifo': not a regular file" run "$work/fifo" goto:0
check_error "unknown subcommand" "ornix: unknown command 'frob' (try 'ornix --help')" frob

# Output that cannot be written is an error, never success: standard output
# on a full device or closed gives one line naming it and status 2 (and an
# error wins over "would change").
printf 'f()\n{\nx;\n}\n' > "$work/out1.c"
cp "$work/out1.c" "$work/out2.c"
output_cases=(
  "indent|indent $work/out1.c"
  "indent --check|indent --check $work/out1.c"
  "indent --diff|indent --diff $work/out1.c"
  "indent -j 2 --check|indent -j 2 --check $work/out1.c $work/out2.c"
  "indent --help|indent --help"
  "run|run $work/out1.c goto:0"
  "run --json|run --json $work/out1.c goto:0"
  "commands|commands"
  "settings|settings"
  "--version|--version"
  "--help|--help"
  "commands --help|commands --help"
)
for row in "${output_cases[@]}"; do
  name=${row%%|*}
  read -ra args <<< "${row#*|}"
  "$ornix" "${args[@]}" > /dev/full 2> "$work/err"; status=$?
  expect_status "$name > /dev/full" "$status" 2
  expect_eq "$name > /dev/full (message)" "$(cat "$work/err")" "ornix: cannot write standard output: No space left on device"
  "$ornix" "${args[@]}" >&- 2> "$work/err"; status=$?
  expect_status "$name >&-" "$status" 2
  expect_eq "$name >&- (message)" "$(cat "$work/err")" "ornix: cannot write standard output: Bad file descriptor"
done
expect_eq "output errors leave the files alone" "$(cat "$work/out1.c")" "$(printf 'f()\n{\nx;\n}')"

# --version, and --help everywhere: standard output, status 0.
out=$("$ornix" --version 2> "$work/err"); status=$?
expect_status "--version" "$status" 0
expect_eq "--version" "$out" "ornix 1.1.0"
for command in "" indent run settings commands configure lsp; do
  out=$("$ornix" $command --help 2> "$work/err"); status=$?
  expect_status "ornix $command --help" "$status" 0
  expect_eq "ornix $command --help (stderr empty)" "$(cat "$work/err")" ""
  [ -n "$out" ] || fail "ornix $command --help printed nothing"
done
expect_eq "commands -h" "$("$ornix" commands -h | head -1)" "usage: ornix commands"
# ornix --help lists every subcommand with every option.
help=$("$ornix" --help)
for word in indent run commands configure lsp -i --in-place --check --diagnostics --diff -r \
  --recursive --exclude -j --jobs --lines --column-of -v --verbose --json --at --offset --flags \
  --stdio --version settings --style --set --assume-filename; do
  grep -Eq -- "(^|[ [|])$word([] ,=|]|\$)" <<< "$help" || fail "ornix --help does not list $word"
done

# Offsets run to the end of the text inclusive.
expect_eq "end offset" "$("$ornix" run --offset 2 "$work/x.c" type:y)" "x
y"

finish
