#!/usr/bin/env bash
# The navigation commands and ORX_KillCexp end to end through `ornix run
# --json`: where the cursor lands on a realistic old-style function, that
# the motions leave the text alone, and the messages the scans show.
set -u
. "$(dirname "$0")/lib.bash"

# Lines 1-4 head an old-style definition; line 6 holds a string with a
# parenthesis in it, line 7 a comment with one.
printf '%s\n' 'int' 'main(argc, argv)' 'int argc;' 'char **argv;' '{' \
  '    if (f(a, "x)", b[2]))' '        g(/* ) */ c);' '    return 0;' '}' \
  '' 'static int' 'second(void)' '{' '    return (1 + 2);' '}' > "$work/nav.c"
original=$(cat "$work/nav.c")

# The JSON object's cursor and messages, without its text.
cursor_of() { sed 's/.*"cursor":{\(.*\)},"messages":\(.*\),"errors".*/\1 \2/'; }

# Each case: NAME|LINE:COL|STEPS|the cursor's "line" and "column", then
# the messages.
while IFS='|' read -r name at step expected; do
  out=$("$ornix" run --json --at "$at" "$work/nav.c" $step); status=$?
  expect_status "$name" "$status" 0
  got=$(cursor_of <<< "$out" | sed 's/"offset":[0-9]*,//')
  expect_eq "$name" "$got" "$expected"
  expect_eq "$name leaves the text" "$(sed 's/^{"text":"\(.*\)","cursor".*/\1/' <<< "$out")" \
    "$(sed -z 's/\n/\\n/g; s/"/\\"/g' "$work/nav.c")"
done << 'CASES'
forward over a group with a string in it|6:8|ORX_ForwardCexp|"line":6,"column":26 []
forward over a word, no blank skipped|6:5|ORX_ForwardCexp|"line":6,"column":7 []
forward past the separator after a group|7:10|ORX_ForwardCexp|"line":7,"column":22 []
backward over a group with a comment in it|7:21|ORX_BackwardCexp|"line":7,"column":10 []
backward over a group|6:26|ORX_BackwardCexp|"line":6,"column":8 []
start of the old-style function|7:9|ORX_StartOfDefun|"line":1,"column":1 []
start of the second function|14:5|ORX_StartOfDefun|"line":11,"column":1 []
end of the first function|7:9|ORX_EndOfDefun|"line":9,"column":2 []
up to the enclosing brace|8:5|ORX_UpLevel|"line":5,"column":1 []
up out of the inner call|6:12|ORX_UpLevel|"line":6,"column":10 []
up twice|6:12|ORX_UpLevel ORX_BackwardCexp ORX_UpLevel|"line":6,"column":8 []
nothing encloses the head|2:1|ORX_UpLevel|"line":2,"column":1 ["No containing cexp"]
CASES

# ORX_KillCexp deletes what ORX_ForwardCexp would move over, and keeps the
# cursor; a failed scan changes nothing.
out=$("$ornix" run --at 7:10 "$work/nav.c" ORX_KillCexp); status=$?
expect_status "kill" "$status" 0
expect_eq "kill takes the group" "$(sed -n 7p <<< "$out")" "        g;"
expect_eq "kill leaves the rest" "$(sed 7d <<< "$out")" "$(sed 7d <<< "$original")"
out=$("$ornix" run --at 15:2 "$work/nav.c" ORX_KillCexp)
expect_eq "kill with no code after the cursor" "$out" "$original"

# ParseRange's own messages reach the list.
out=$(printf 'f(a]b\n' | "$ornix" run --json --at 1:5 - ORX_UpLevel)
expect_eq "a closer that does not match" "$(cursor_of <<< "$out")" \
  '"offset":1,"line":1,"column":2 ["Looking for ("]'
# 66 open brackets: the innermost kept is the 64th, at column 68.
deep="x = $(printf '(%.0s' $(seq 66))y"
out=$(printf '%s\n' "$deep" | "$ornix" run --json --at 1:72 - ORX_UpLevel)
expect_eq "nesting too deep" "$(cursor_of <<< "$out")" \
  '"offset":67,"line":1,"column":68 ["Nesting too deep: 64:","Nesting too deep: 65:"]'

finish
