#!/usr/bin/env bash
# ornix configure in a real terminal: tmux runs the dialog in a window of its
# own, send-keys types and capture-pane reads the screen. Checks that every
# text stands where the template puts it, that OK saves a typed value and
# Escape saves nothing, that a small window scrolls to the focus, that a
# failed save is reported after the dialog closes, and that without a
# terminal the command refuses before it touches anything.
set -u
. "$(dirname "$0")/lib.bash"

# Character columns, whatever tmux draws the frame lines with.
export LC_ALL=C.utf8
unset TMUX
socket="ornix-configure-$$"
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null; rm -rf "$work"' EXIT
wait_seconds=20

# Dialog units to cells: 3.5 units a column and 7.5 a row, to the nearest.
column_of() { echo $(((4 * $1 + 7) / 14)); }
row_of() { echo $(((4 * $1 + 15) / 30)); }

# launch CONFIG_DIR COLUMNS ROWS [REDIRECTION]: runs ornix configure in a
# fresh tmux window. Its process id goes to $work/pid, its standard error to
# $work/stderr; when it has ended, the terminal's settings go to $work/stty
# and then its exit status to $work/status.
launch() {
  rm -f "$work/status" "$work/stderr" "$work/stty" "$work/pid"
  cat >"$work/run" <<EOF
echo \$\$ >$(printf %q "$work/pid")
export TERM=screen XDG_CONFIG_HOME=$(printf %q "$1")
exec $(printf %q "$ornix") configure ${4:-} 2>$(printf %q "$work/stderr")
EOF
  tmx new-session -d -s dialog -x "$2" -y "$3" \
    "bash $(printf %q "$work/run"); s=\$?; stty -a >$(printf %q "$work/stty"); echo \$s >$(printf %q "$work/status")"
}

# open CONFIG_DIR COLUMNS ROWS: launch, then wait for the dialog.
open() {
  launch "$@"
  wait_for "C Indenter Configuration, Version 1.00" || { fail "dialog did not appear"; screen; }
}

screen() { tmx capture-pane -p -t dialog 2>/dev/null; }

# wait_for TEXT: until the window shows TEXT.
wait_for() {
  local i
  for ((i = 0; i < wait_seconds * 10; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# closed: waits for ornix to exit; prints its exit status.
closed() {
  local i
  for ((i = 0; i < wait_seconds * 10; i++)); do
    if [ -s "$work/status" ] && ! tmx has-session -t dialog 2>/dev/null; then
      cat "$work/status"
      return
    fi
    sleep 0.1
  done
  echo "still running"
  tmx kill-server 2>/dev/null
}

# expect_at NAME ROW COLUMN TEXT: TEXT stands at that screen cell (0-based).
expect_at() {
  local line
  line=$(screen | sed -n "$(($2 + 1))p")
  expect_eq "$1 at row $2, column $3" "${line:$3:${#4}}" "$4"
}

profile_value() { sed -n "s/^$2=//p" "$1/ornix.INI"; }

# Without a terminal on standard input or output: one line, status 2, and
# not even start-up's write.
for redirection in "</dev/null" ">$work/stdout"; do
  config="$work/no-terminal"
  launch "$config" 100 30 "$redirection"
  expect_status "no terminal ($redirection)" "$(closed)" 2
  expect_eq "no terminal ($redirection): one line" "$(cat "$work/stderr")" \
    "ornix: configure: needs a terminal on standard input and output"
  expect_eq "no terminal ($redirection): no profile" "$(ls -A "$config" 2>/dev/null)" ""
done

# The layout in a 100 x 30 window: the framed dialog (92 x 17) centred, its
# client area one cell inside the frame.
config="$work/config-layout"
open "$config" 100 30
left=$(((100 - 92) / 2 + 1))
top=$(((30 - 17) / 2 + 1))
caption=" C Indenter Configuration, Version 1.00 "
expect_at "caption" $((top - 1)) $((left - 1 + (92 - ${#caption}) / 2)) "$caption"
while IFS=, read -r x y text; do
  expect_at "$text" $((top + $(row_of "$y"))) $((left + $(column_of "$x"))) "$text"
done <<'EOF'
8,8,Indent Level
8,23,Brace Imaginary Offset
8,38,Brace Offset
8,53,Argdecl Indent
8,68,Label Offset
8,83,Case Offset
8,98,Continued Statement Offset
167,45,Tab Size
EOF
# Check boxes: the mark, then the text.
expect_at "Line Comment Align" $((top + $(row_of 71))) $((left + $(column_of 174))) \
  "[x] Line Comment Align"
expect_at "Tab Always Indent" $((top + $(row_of 87))) $((left + $(column_of 174))) \
  "[ ] Tab Always Indent"
# Push buttons: the text centred between the button's two edge cells.
for button in "257,5,50,OK" "257,22,50,Cancel"; do
  IFS=, read -r x y width text <<<"$button"
  inner=$(($(column_of $((x + width))) - $(column_of "$x") - 2))
  expect_at "$text" $((top + $(row_of "$y"))) \
    $((left + $(column_of "$x") + 1 + (inner - ${#text}) / 2)) "$text"
done
# Painted black on the light grey (or white) that start-up set.
painted=$(tmx capture-pane -e -p -t dialog | sed -n "$((top + 1))p")
expect_eq "black text" "$(grep -cF $'\e[30m' <<<"$painted")" 1
expect_eq "light background" "$(grep -cF $'\e[47m' <<<"$painted")" 1
expect_at "Indent Level field" $((top + $(row_of 7))) $((left + $(column_of 103))) "[4 "

# A refused value keeps the focus with its text selected: typing replaces it.
# Then Tab leaves the field with the number, and Enter is OK.
tmx send-keys -t dialog abc Tab 12 Tab Enter
expect_status "OK" "$(closed)" 0
expect_eq "typed value saved" "$(profile_value "$config" IndentLevel)" 12
expect_eq "OK writes nothing on stderr" "$(cat "$work/stderr")" ""

# Enter in a field first checks it as leaving it would: a bad number beeps
# and keeps the dialog open with the text selected; a good one is saved.
open "$config" 100 30
tmx send-keys -t dialog x Enter
sleep 0.5
if tmx has-session -t dialog 2>/dev/null && [ ! -s "$work/status" ]; then pass; else
  fail "Enter on a bad number: the dialog stays open"
fi
tmx send-keys -t dialog 9 Enter
expect_status "Enter in the field" "$(closed)" 0
expect_eq "the field's typed value saved" "$(profile_value "$config" IndentLevel)" 9

# At 80 x 24 the dialog (92 columns) is wider than the window: every control
# shows whole when it has the focus, OK and Cancel included, and Enter in a
# field saves what was typed.
open "$config" 80 24
expect_at "80x24: the first field" $(((24 - 17) / 2 + 1 + $(row_of 7))) \
  $(($(column_of 103) + 1)) "[9 "
# From the last field on, Tab by Tab: what the focused control shows.
tmx send-keys -t dialog Tab Tab Tab Tab Tab Tab
for shown in "[x] Line Comment Align" "[ ] Tab Always Indent" "<     OK      >" \
  "<   Cancel    >" "Tab Size   [8        ]"; do
  tmx send-keys -t dialog Tab
  wait_for "$shown" || fail "80x24: '$shown' shown whole when focused"
done
tmx send-keys -t dialog Tab 7 Enter
expect_status "80x24: Enter in the field" "$(closed)" 0
expect_eq "80x24: the typed value saved" "$(profile_value "$config" IndentLevel)" 7

# Escape saves nothing, even a field already left.
before=$(cat "$config/ornix.INI")
open "$config" 100 30
tmx send-keys -t dialog 5 Tab 7 Escape
expect_status "Escape" "$(closed)" 0
expect_eq "Escape leaves the profile" "$(cat "$config/ornix.INI")" "$before"

# A window too small for the dialog: it keeps its size and scrolls to the
# focus; a resize redraws it centred.
launch "$config" 60 12
wait_for "Indent Level" || fail "small window: the first field shown"
tmx send-keys -t dialog Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
wait_for "Cancel" || fail "small window: Cancel shown when focused"
if screen | grep -qF "Indent Level"; then fail "small window: scrolled to the right"; else pass; fi
tmx resize-window -t dialog -x 100 -y 30
wait_for "Indent Level" || fail "resize redraws"
expect_at "caption after resize" $((top - 1)) $((left - 1 + (92 - ${#caption}) / 2)) "$caption"
tmx send-keys -t dialog Escape
expect_status "small window" "$(closed)" 0

# A mouse click focuses and toggles a check box.
open "$config" 100 30
mouse() { printf '\e[M%s%b%b' "$1" "\\x$(printf %x $(($2 + 33)))" "\\x$(printf %x $(($3 + 33)))"; }
x=$((left + $(column_of 174))) y=$((top + $(row_of 87)))
tmx send-keys -t dialog -l "$(mouse ' ' "$x" "$y")$(mouse '#' "$x" "$y")"
wait_for "[x] Tab Always Indent" || fail "click toggles the check box"
tmx send-keys -t dialog Enter
expect_status "click, then OK" "$(closed)" 0
expect_eq "clicked check box saved" "$(profile_value "$config" TabAlwaysIndent)" 1

# A signal ends the program with the terminal put back and nothing saved.
before=$(cat "$config/ornix.INI")
open "$config" 100 30
tmx send-keys -t dialog 3 Tab
kill -TERM "$(cat "$work/pid")"
expect_status "terminated" "$(closed)" 143
expect_eq "terminal back in line mode" \
  "$(grep -Eo '(^| )-?(icanon|echo)( |$)' "$work/stty" | tr -d ' ' | tr '\n' ' ')" "icanon echo "
expect_eq "terminated: profile unchanged" "$(cat "$config/ornix.INI")" "$before"

# A profile that cannot be written (its directory reached through a regular
# file, which stops root too): after the dialog closes, one line and status 2.
blocker="$work/blocker"
echo "not a directory" >"$blocker"
open "$blocker/config" 100 30
tmx send-keys -t dialog Enter
expect_status "failed save" "$(closed)" 2
expect_eq "failed save: one line" "$(cat "$work/stderr")" \
  "ornix: settings not saved: cannot write profile '$blocker/config/ornix.INI': Not a directory"
expect_eq "failed save: the file in the way is intact" "$(cat "$blocker")" "not a directory"

# Where permissions bind (not for root), a profile directory without write
# permission refuses the save too, and the old file stays as it was.
if [ "$(id -u)" -ne 0 ]; then
  config="$work/read-only"
  mkdir -p "$config"
  cp "$work/config-layout/ornix.INI" "$config/"
  chmod 555 "$config"
  before=$(cat "$config/ornix.INI")
  open "$config" 100 30
  tmx send-keys -t dialog 6 Tab Enter
  expect_status "read-only directory" "$(closed)" 2
  expect_eq "read-only directory: one line" "$(cat "$work/stderr")" \
    "ornix: settings not saved: cannot write profile '$config/ornix.INI': Permission denied"
  expect_eq "read-only directory: the old file intact" "$(cat "$config/ornix.INI")" "$before"
  chmod 755 "$config"
fi

finish
