#!/usr/bin/env bash
# ornix indent on input that is huge, deeply nested, cut off, not UTF-8, not a
# regular file, gone, or impossible to write back, and under broken settings:
# each gives a sound result, or one line on standard error naming the file and
# exit status 2; never a crash, a hang or a half-written file. Every run has
# a time limit, so a hang fails a check instead of stalling the suite. Root
# ignores permissions, so failures are made with file types, attributes,
# mounts and removal.
set -u
. "$(dirname "$0")/lib.bash"

limit=120
run() { timeout "$limit" "$ornix" "$@"; }

# The text of each line without its leading blanks, and the leading blanks
# alone: re-indenting may change only the second.
text_of() { LC_ALL=C sed 's/^[ \t]*//' "$1"; }
blanks_of() { LC_ALL=C sed 's/[^ \t].*//' "$1"; }
# n copies of text, run together ("(((" for 3 and "(").
repeat() { printf "%$1s" '' | tr ' ' "$2"; }

# expect_same_file NAME FILE EXPECTED_FILE, for texts too big to print.
expect_same_file() {
  local differ
  if differ=$(cmp "$2" "$3" 2>&1); then pass; else fail "$1"; echo "  $differ" | head -n 1; fi
}

# expect_sound NAME INPUT OUTPUT STATUS: the run ended by itself with status
# 0 and only leading blanks differ.
expect_sound() {
  expect_status "$1" "$4" 0
  expect_same_file "$1: only leading blanks change" <(text_of "$3") <(text_of "$2")
}

# A sanitizer build runs some ten times slower: there the big file shrinks
# so that its run still ends well inside the time limit.
big_mb=${ORNIX_TEST_BIG_MB:-100}
if [ -z "${ORNIX_TEST_BIG_MB:-}" ] && ldd "$ornix" 2> /dev/null | grep -q libasan; then
  big_mb=20
  echo "note: sanitizer build, the big file is $big_mb MB"
fi

# --- Size and depth ---

# A big file of copies of one top-level function: each copy must come out
# exactly as the function does alone, and -i must leave no temporary file.
cat > "$work/unit.c" << 'EOF'
/* one unit of the big file: "{" in a comment */
static int
unit(int a, char *s)
{
int i;
for (i = 0; i < a; i++)
{
if (s[i] == '{')
return i;
        else
s[i] = "}"[0];
}
switch (a)
{
case 1:
  return g(a,
b);
}
return 0;
}
EOF
unit_lines=$(wc -l < "$work/unit.c")
copies=$((big_mb * 1000000 / $(wc -c < "$work/unit.c") + 1))
mkdir "$work/big"
yes "$(cat "$work/unit.c")" | head -n $((copies * unit_lines)) > "$work/big/big.c"
run indent "$work/unit.c" > "$work/unit.out"
yes "$(cat "$work/unit.out")" | head -n $((copies * unit_lines)) > "$work/big.expected"
run indent -i -j 1 "$work/big/big.c"
expect_status "$big_mb MB file" $? 0
expect_same_file "$big_mb MB file: every copy as the function alone" "$work/big/big.c" "$work/big.expected"
expect_eq "$big_mb MB file: no temporary file left" "$(ls -A "$work/big")" big.c
rm -f "$work/big/big.c" "$work/big.expected"

# A 1 MB line is placed as the same line is when short.
{ printf 'int f()\n{\nx = 0'; yes ' + 1' | head -n 250000 | tr -d '\n'; printf ';\ny = 1;\n}\n'; } > "$work/line.c"
printf 'int f()\n{\nx = 0 + 1;\ny = 1;\n}\n' > "$work/line_twin.c"
run indent "$work/line.c" > "$work/line.out"
expect_sound "1 MB line" "$work/line.c" "$work/line.out" $?
expect_eq "1 MB line: indented as when short" "$(blanks_of "$work/line.out")" "$(run indent "$work/line_twin.c" | blanks_of /dev/stdin)"

# A 20,000-line function: every repetition of its body is indented as the
# body is once.
body='if (a)\nb();\nx = g(1,\n2);\n'
printf "int f()\n{\n${body}}\n" > "$work/long_twin.c"
run indent "$work/long_twin.c" > "$work/long_twin.out"
{ printf 'int f()\n{\n'; yes "$(printf "$body")" | head -n 20000; printf '}\n'; } > "$work/long.c"
run indent "$work/long.c" > "$work/long.out"
expect_status "20,000-line function" $? 0
expect_same_file "20,000-line function: as one body" "$work/long.out" <(
  head -n 2 "$work/long_twin.out"
  yes "$(sed -n 3,6p "$work/long_twin.out")" | head -n 20000
  tail -n 1 "$work/long_twin.out")

# Brackets 10,000 deep, one to a line and all on one line. Past the depth
# the parse records, indentation stops growing; once they close, what
# follows is placed as after three.
deep() {
  local n=$1
  { printf 'int f()\n{\nx =\n'; yes '(' | head -n "$n"; echo 1; yes ')' | head -n "$n"; printf ';\ny = 2;\n}\n'; } > "$work/parens$n.c"
  { printf 'int f()\n{\n'; yes '{' | head -n "$n"; yes '}' | head -n "$n"; printf 'y = 2;\n}\n'; } > "$work/braces$n.c"
  printf 'int f()\n{\nx = %s1%s;\n%s%s\ny = 2;\n}\n' "$(repeat "$n" '(')" "$(repeat "$n" ')')" \
    "$(repeat "$n" '{')" "$(repeat "$n" '}')" > "$work/oneline$n.c"
}
deep 3
deep 10000
# The library says "Nesting too deep" on every parse that passes them; each
# text is printed once for the file, with a count when it was said again.
# nested_notes NAME FILE ERR: ERR holds those lines and no line twice.
nested_notes() {
  expect_eq "$1: said past the recorded depth" "$(grep -cx "$2: Nesting too deep: 64:\( (repeated [0-9]* times)\)\?" "$3")" 1
  expect_eq "$1: each message once" "$(sort "$3" | uniq -d | head -n 3)" ""
  expect_eq "$1: nothing but messages" \
    "$(grep -cvx "$2: Nesting too deep: [0-9]*:\( (repeated [0-9]* times)\)\?" "$3")" 0
}
for shape in parens braces; do
  run indent "$work/${shape}10000.c" > "$work/$shape.out" 2> "$work/$shape.err"
  expect_sound "10,000 $shape" "$work/${shape}10000.c" "$work/$shape.out" $?
  expect_eq "10,000 $shape: the lines after them as after three" \
    "$(tail -n 3 "$work/$shape.out" | blanks_of /dev/stdin)" \
    "$(run indent "$work/${shape}3.c" | tail -n 3 | blanks_of /dev/stdin)"
  nested_notes "10,000 $shape" "$work/${shape}10000.c" "$work/$shape.err"
done
run indent "$work/oneline10000.c" > "$work/oneline.out" 2> "$work/oneline.err"
expect_sound "10,000 brackets on one line" "$work/oneline10000.c" "$work/oneline.out" $?
expect_eq "10,000 brackets on one line: as three" "$(blanks_of "$work/oneline.out")" \
  "$(run indent "$work/oneline3.c" | blanks_of /dev/stdin)"
nested_notes "10,000 brackets on one line" "$work/oneline10000.c" "$work/oneline.err"
expect_eq "10,000 brackets on one line: said again, counted" \
  "$(grep -cx "$work/oneline10000.c: Nesting too deep: 64: (repeated [0-9]* times)" "$work/oneline.err")" 1
# run --json is the exact record of what the library said: every message,
# as often as it was said (once for each line of the function parsed).
deep 100
run run --json "$work/parens100.c" goto:3:1 ORX_IndentFunction > "$work/parens100.json"
said=$(grep -o '"Nesting too deep: 64:"' "$work/parens100.json" | wc -l)
expect_eq "run --json keeps every message (said $said times)" "$([ "$said" -gt 1 ] && echo yes)" yes

# Endless binary input is refused at its first NUL byte, as it arrives, not
# read until memory runs out. Outside a sanitizer build (whose shadow memory
# needs the address space) a ceiling on memory turns such a read into a
# crash rather than a swamped machine.
ceiling=""
# clang links the sanitizer in statically, so look for it in the program
# itself rather than among its libraries.
grep -q __asan_init "$ornix" || ceiling="ulimit -v 2000000;"
err=$(bash -c "$ceiling"' timeout 60 "$1" indent - < /dev/zero 2>&1' - "$ornix"); status=$?
expect_status "endless NUL bytes on standard input" "$status" 2
expect_eq "endless NUL bytes on standard input: message" "$err" \
  "ornix: cannot read '<stdin>': binary file (it holds a NUL byte)"

# --- Cut-off and foreign text ---

# A file that ends inside a block comment or a literal. An unclosed "/*" is
# read as if it were not there, and a literal never closed as one closed at
# the end of the file.
cut_off='int f()\n{\nx = 1;\n%s never closed\n  y = 2;\nz = 3;%s'
printf "$cut_off" '/*' '' > "$work/comment.c"
printf "$cut_off" '' '' > "$work/comment_twin.c"
printf "$cut_off" 's = "' '' > "$work/string.c"
printf "$cut_off" 's = "' '"' > "$work/string_twin.c"
for kind in comment string; do
  run indent "$work/$kind.c" > "$work/$kind.out"
  expect_sound "unterminated $kind" "$work/$kind.c" "$work/$kind.out" $?
  expect_eq "unterminated $kind: placed as its twin" "$(blanks_of "$work/$kind.out")" \
    "$(run indent "$work/${kind}_twin.c" | blanks_of /dev/stdin)"
done

# Bytes that are not UTF-8 are kept, and each counts one column, as an
# ASCII letter would.
printf 'int f()\n{\n\xff\xfe = g(a,\nb);\n s = "\xc3(\xe2\x82";\n/* \xc0\xaf */ h(x,\ny);\n\t\x80 k;\n}\n' > "$work/bytes.c"
LC_ALL=C sed 's/[\x80-\xff]/X/g' "$work/bytes.c" > "$work/bytes_twin.c"
run indent "$work/bytes.c" > "$work/bytes.out"
expect_sound "invalid UTF-8" "$work/bytes.c" "$work/bytes.out" $?
expect_eq "invalid UTF-8: placed as ASCII" "$(blanks_of "$work/bytes.out")" \
  "$(run indent "$work/bytes_twin.c" | blanks_of /dev/stdin)"

# --- Files that cannot be read ---

printf 'int f()\n{\nx = 1;\n}\n' > "$work/bad.c"

mkdir "$work/folder"
out=$(run indent --check "$work/folder" "$work/bad.c" 2> "$work/err"); status=$?
expect_status "directory without -r" "$status" 2
expect_eq "directory without -r: message" "$(cat "$work/err")" "ornix: cannot read '$work/folder': Is a directory"
expect_eq "directory without -r: the other file still checked" "$out" "$work/bad.c"

# A shim loaded into the program: it logs every path the program opens, and
# removes one chosen file just before the program opens it, when the walk
# has listed it and its type has been checked: the moment a file vanishes in
# a race, made to happen every time.
shim=""
cat > "$work/shim.c" << 'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int open(const char *path, int flags, ...) {
  static int (*real)(const char *, int, ...);
  if (real == NULL) real = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  const char *log = getenv("SHIM_OPEN_LOG");
  if (log != NULL) {
    int fd = real(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      write(fd, path, strlen(path));
      write(fd, "\n", 1);
      close(fd);
    }
  }
  const char *vanish = getenv("SHIM_VANISH");
  if (vanish != NULL && strcmp(path, vanish) == 0) unlink(path);
  return real(path, flags, mode);
}

/* When a file under $SHIM_FSYNC_IN is flushed, by itself or with its file
   system (a rewrite is written and not yet renamed over its file): appends
   a line to $SHIM_APPEND, as another program would, sends signal
   $SHIM_SIGNAL to the process group, raises $SHIM_RAISE in this process
   alone, and with $SHIM_FLUSH_FAIL set fails
   as a disk that cannot be written does. Returns -1 when the flush is to
   fail, else 0. */
static int flushing(int fd) {
  const char *in = getenv("SHIM_FSYNC_IN");
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (in == NULL || n <= 0) return 0;
  path[n] = '\0';
  if (strncmp(path, in, strlen(in)) != 0) return 0;
  const char *append = getenv("SHIM_APPEND");
  if (append != NULL) {
    FILE *out = fopen(append, "a");
    if (out != NULL) {
      fputs("/* appended */\n", out);
      fclose(out);
    }
  }
  const char *signal = getenv("SHIM_SIGNAL");
  if (signal != NULL) kill(0, atoi(signal));
  const char *crash = getenv("SHIM_RAISE");
  if (crash != NULL) raise(atoi(crash));
  if (getenv("SHIM_FLUSH_FAIL") == NULL) return 0;
  errno = EIO;
  return -1;
}

int fsync(int fd) {
  static int (*real)(int);
  if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return flushing(fd) != 0 ? -1 : real(fd);
}

int syncfs(int fd) {
  static int (*real)(int);
  if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "syncfs");
  return flushing(fd) != 0 ? -1 : real(fd);
}
EOF
if cc -shared -fPIC -o "$work/shim.so" "$work/shim.c" -ldl 2> /dev/null; then
  shim="$work/shim.so"
else
  echo "skipped: no C compiler for the shim (vanishing file, FIFO never opened, races)"
fi
# Runs ornix with the shim; a sanitizer runtime is let stand second.
shimmed() { LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 run "$@"; }

# A FIFO is refused from its type, never opened, so nothing waits for a
# writer; the walk passes one over.
mkfifo "$work/pipe" "$work/pipe.c"
err=$(run indent -i "$work/pipe" 2>&1); status=$?
expect_status "FIFO" "$status" 2
expect_eq "FIFO: message" "$err" "ornix: cannot read '$work/pipe': not a regular file"
mkdir "$work/piped"; cp "$work/bad.c" "$work/piped/bad.c"; mv "$work/pipe.c" "$work/piped/"
out=$(run indent --check -r "$work/piped" 2>&1); status=$?
expect_status "FIFO in a walk" "$status" 1
expect_eq "FIFO in a walk: passed over" "$out" "$work/piped/bad.c"
if [ -n "$shim" ]; then
  SHIM_OPEN_LOG="$work/opens" shimmed indent --check -j 1 "$work/pipe" "$work/bad.c" > /dev/null 2>&1
  expect_eq "FIFO: never opened" "$(grep -cx "$work/pipe" "$work/opens")" 0
  expect_eq "FIFO: the regular file beside it opened once" "$(grep -cx "$work/bad.c" "$work/opens")" 1

  # The walk lists b.c; it is gone when its turn comes.
  mkdir "$work/tree"
  for name in a b c; do cp "$work/bad.c" "$work/tree/$name.c"; done
  out=$(SHIM_VANISH="$work/tree/b.c" shimmed indent --check -r -j 1 "$work/tree" 2> "$work/err"); status=$?
  expect_status "file gone before reading" "$status" 2
  expect_eq "file gone before reading: message" "$(cat "$work/err")" \
    "ornix: cannot read '$work/tree/b.c': No such file or directory"
  expect_eq "file gone before reading: the others checked" "$out" "$work/tree/a.c
$work/tree/c.c"
  expect_eq "file gone before reading: it is gone" "$(ls "$work/tree")" "a.c
c.c"
fi

# --- Rewrites that fail ---

# An immutable file: the rewrite is written beside it but cannot replace it.
# The file stays as it was, the rewrite goes, and later files are done.
mkdir "$work/locked"
cp "$work/bad.c" "$work/locked/f.c"; cp "$work/bad.c" "$work/locked/g.c"
if chattr +i "$work/locked/f.c" 2> /dev/null; then
  err=$(run indent -i "$work/locked/f.c" "$work/locked/g.c" 2>&1); status=$?
  chattr -i "$work/locked/f.c"
  expect_status "immutable file" "$status" 2
  expect_eq "immutable file: message" "$err" "ornix: cannot write '$work/locked/f.c': Operation not permitted"
  expect_same_file "immutable file: kept" "$work/locked/f.c" "$work/bad.c"
  expect_eq "immutable file: no temporary file left" "$(ls -A "$work/locked")" "f.c
g.c"
  expect_same_file "immutable file: the next file rewritten" "$work/locked/g.c" <(run indent "$work/bad.c")
else
  echo "skipped: this file system cannot make a file immutable"
fi

# A full file system: the rewrite cannot be written at all.
mkdir "$work/full"
if mount -t tmpfs -o size=64k tmpfs "$work/full" 2> /dev/null; then
  trap 'umount "$work/full" 2> /dev/null; rm -rf "$work"' EXIT
  { printf 'int f()\n{\n'; for i in $(seq 300); do printf 'x = %d;\n' "$i"; done; printf '}\n'; } > "$work/full/f.c"
  cp "$work/full/f.c" "$work/full.orig"
  dd if=/dev/zero of="$work/full/filler" bs=4k 2> /dev/null
  err=$(run indent -i "$work/full/f.c" 2>&1); status=$?
  expect_status "full file system" "$status" 2
  expect_eq "full file system: message" "$err" "ornix: cannot write '$work/full/f.c': No space left on device"
  expect_same_file "full file system: kept" "$work/full/f.c" "$work/full.orig"
  expect_eq "full file system: no temporary file left" "$(ls -A "$work/full")" "f.c
filler"
  umount "$work/full"
else
  echo "skipped: cannot mount a tmpfs here"
fi

# --- Rewrites that race or are cut short ---

if [ -n "$shim" ]; then
  # Another program appends to the file while it is re-indented: the file is
  # left as that program made it, and the run says so.
  mkdir "$work/raced"
  cp "$work/bad.c" "$work/raced/f.c"; cp "$work/bad.c" "$work/raced/g.c"
  cp "$work/bad.c" "$work/raced.expected"; echo '/* appended */' >> "$work/raced.expected"
  err=$(SHIM_FSYNC_IN="$work/raced/f.c" SHIM_APPEND="$work/raced/f.c" \
    shimmed indent -i -j 1 "$work/raced/f.c" "$work/raced/g.c" 2>&1); status=$?
  expect_status "changed while re-indented" "$status" 2
  expect_eq "changed while re-indented: message" "$err" \
    "ornix: cannot write '$work/raced/f.c': changed by another program since it was read"
  expect_same_file "changed while re-indented: the change is kept" "$work/raced/f.c" "$work/raced.expected"
  expect_same_file "changed while re-indented: the next file rewritten" "$work/raced/g.c" <(run indent "$work/bad.c")
  expect_eq "changed while re-indented: no temporary file left" "$(ls -A "$work/raced")" "f.c
g.c"

  # The disk fails when the rewrites are flushed: none of the files written
  # with them is renamed, each is named in one line, and no temporary is left.
  mkdir "$work/unflushed"
  for name in a b c; do cp "$work/bad.c" "$work/unflushed/$name.c"; done
  for jobs in 1 2; do
    err=$(SHIM_FSYNC_IN="$work/unflushed/" SHIM_FLUSH_FAIL=1 \
      shimmed indent -i -j "$jobs" -r "$work/unflushed" 2>&1); status=$?
    expect_status "flush fails, -j $jobs" "$status" 2
    expect_eq "flush fails, -j $jobs: one line a file" "$(echo "$err" | grep -c "^ornix: cannot write '$work/unflushed/[abc].c': ")" 3
    for name in a b c; do
      expect_same_file "flush fails, -j $jobs: $name.c as it was" "$work/unflushed/$name.c" "$work/bad.c"
    done
    expect_eq "flush fails, -j $jobs: no temporary file left" "$(ls -A "$work/unflushed")" "a.c
b.c
c.c"
  done
  err=$(SHIM_FSYNC_IN="$work/unflushed/" SHIM_FLUSH_FAIL=1 \
    shimmed indent -i -j 1 "$work/unflushed/a.c" "$work/unflushed/b.c" 2>&1)
  expect_eq "flush fails: the messages" "$err" "ornix: cannot write '$work/unflushed/a.c': Input/output error
ornix: cannot write '$work/unflushed/b.c': not replaced, as another file rewritten with it could not be flushed to the disk (Input/output error)"

  # Each .c file below $2 as it was or wholly re-indented, and no
  # temporary file left: what an interrupted -i must leave.
  expect_each_file_whole() {
    local whole=0 file
    expect_eq "$1: no temporary file left" "$(find "$2" -name '*.tmp' | wc -l)" 0
    for file in $(find "$2" -name '*.c'); do
      cmp -s "$file" "$work/bad.c" || cmp -s "$file" "$work/bad.indented" || whole=1
    done
    expect_eq "$1: every file as it was or re-indented" "$whole" 0
  }

  # Ctrl-C, TERM or HUP to the whole process group while rewrites are being
  # written, by the parent (-j 1) and by 8 workers: the run ends by the
  # signal, no temporary file is left, and each file is either as it was or
  # wholly re-indented.
  run indent "$work/bad.c" > "$work/bad.indented"
  for signal in INT TERM HUP; do
    for jobs in 1 8; do
      name="$signal to -i -r -j $jobs"
      tree="$work/cut-$signal-$jobs"
      mkdir -p "$tree/sub"
      for i in $(seq 1 12); do cp "$work/bad.c" "$tree/f$i.c"; cp "$work/bad.c" "$tree/sub/g$i.c"; done
      # In a session of its own, so that the signal reaches only the run;
      # bash's note on how it ended goes too.
      { SHIM_FSYNC_IN="$tree/" SHIM_SIGNAL=$(kill -l "$signal") \
        setsid -w env LD_PRELOAD="$shim" ASAN_OPTIONS=verify_asan_link_order=0 \
        timeout "$limit" "$ornix" indent -i -r -j "$jobs" "$tree"; } 2> /dev/null
      expect_status "$name" $? $((128 + $(kill -l "$signal")))
      expect_each_file_whole "$name" "$tree"
    done
  done

  # A crash while rewrites wait in a batch (a fault or an abort, here
  # raised in the process that flushes: the parent with -j 1, one worker
  # with -j 8): no temporary file is left, and each file is either as it
  # was or wholly re-indented. The signal then goes on as it would have (a
  # sanitizer's report, or the default), so only a failure is expected.
  for signal in SEGV ABRT; do
    for jobs in 1 8; do
      name="$signal in -i -r -j $jobs"
      tree="$work/crash-$signal-$jobs"
      mkdir -p "$tree/sub"
      for i in $(seq 1 12); do cp "$work/bad.c" "$tree/f$i.c"; cp "$work/bad.c" "$tree/sub/g$i.c"; done
      SHIM_FSYNC_IN="$tree/" SHIM_RAISE=$(kill -l "$signal") \
        shimmed indent -i -r -j "$jobs" "$tree" > /dev/null 2>&1
      expect_eq "$name: failed" "$([ $? -ne 0 ] && echo yes)" yes
      expect_each_file_whole "$name" "$tree"
    done
  done
fi

# A rewritten file keeps its owner and group; it is replaced, so a hard
# link to it keeps the old text.
mkdir "$work/owned"
cp "$work/bad.c" "$work/owned/f.c"
ln "$work/owned/f.c" "$work/owned/hard.c"
if chown 1234:5678 "$work/owned/f.c" 2> /dev/null; then
  run indent -i "$work/owned/f.c"
  expect_status "owned by another user" $? 0
  expect_eq "owned by another user: owner and group kept" "$(stat -c %u:%g "$work/owned/f.c")" 1234:5678
  expect_same_file "owned by another user: rewritten" "$work/owned/f.c" <(run indent "$work/bad.c")
  expect_same_file "a hard link keeps the old text" "$work/owned/hard.c" "$work/bad.c"
else
  echo "skipped: only root can give a file to another user"
fi

# --- Settings ---

# Each of the ten keys set to one value. A value is its leading integer,
# clamped to 16 bits; one without digits is the default. Start-up writes the
# values it read back, so the profile shows what was taken.
keys="LineCommentAlign TabAlwaysIndent IndentLevel BraceImaginaryOffset BraceOffset
      ArgdeclIndent LabelOffset CaseOffset ContinuedStatementOffset TabSize"
profile() {
  mkdir -p "$work/$1"
  { echo '[ORNIX_INDENTER]'; for key in $keys; do echo "$key=$2"; done; } > "$work/$1/ornix.INI"
}
# settings_run NAME DIR: indents the sample under the profile in DIR.
sample="$source_dir/samples/sample.c"
settings_run() {
  XDG_CONFIG_HOME="$work/$2" run indent "$sample" > "$work/$2.out"
  expect_sound "$1" "$sample" "$work/$2.out" $?
}
# settings_case NAME VALUE TAKEN: every key set to VALUE indents, and is
# written back, as every key set to TAKEN (empty: as with no profile).
settings_case() {
  profile "$1.given" "$2"
  if [ -n "$3" ]; then profile "$1.taken" "$3"; else mkdir "$work/$1.taken"; fi
  settings_run "$1 values" "$1.given"
  settings_run "$1 values, as taken" "$1.taken"
  expect_same_file "$1 values: indented as the value taken" "$work/$1.given.out" "$work/$1.taken.out"
  expect_eq "$1 values: the value taken written back" "$(cat "$work/$1.given/ornix.INI")" \
    "$(cat "$work/$1.taken/ornix.INI")"
}
settings_case huge 99999999999999999999 32767
settings_case negative -99999999999999999999 -32768
settings_case non-numeric abc ""
settings_case trailing-junk 12abc 12

# A configuration directory that cannot be made (its parent is a regular
# file): the run goes on with the defaults.
touch "$work/plain"
XDG_CONFIG_HOME="$work/plain/sub" run indent "$sample" > "$work/nodir.out" 2> "$work/err"
expect_status "configuration directory impossible" $? 0
expect_same_file "configuration directory impossible: defaults" "$work/nodir.out" \
  <(XDG_CONFIG_HOME="$work/defaults" run indent "$sample")
expect_eq "configuration directory impossible: one line of message at most" \
  "$(wc -l < "$work/err" | awk '{ print ($1 <= 1) }')" 1

# A FIFO, or a folder, in the profile's place: never opened to wait for a
# writer, read as no profile, not written, and said once. (A run that hangs
# ends at the time limit and fails.)
for kind in fifo folder; do
  mkdir "$work/$kind-config"
  if [ "$kind" = fifo ]; then mkfifo "$work/$kind-config/ornix.INI"; else mkdir "$work/$kind-config/ornix.INI"; fi
  XDG_CONFIG_HOME="$work/$kind-config" timeout 20 "$ornix" indent "$sample" > "$work/$kind.out" 2> "$work/err"
  expect_status "$kind profile" $? 0
  expect_same_file "$kind profile: defaults" "$work/$kind.out" <(XDG_CONFIG_HOME="$work/defaults" run indent "$sample")
  expect_eq "$kind profile: said once" "$(cat "$work/err")" \
    "ornix: profile '$work/$kind-config/ornix.INI' is not a regular file: the defaults apply, it is not written"
  expect_eq "$kind profile: left as it was" "$(stat -c %F "$work/$kind-config/ornix.INI")" \
    "$([ "$kind" = fifo ] && echo fifo || echo directory)"
done

# A profile linked from elsewhere (dotfiles kept in a repository): read and
# completed through the link, which stays; a start that finds it complete
# leaves it alone.
mkdir -p "$work/dots" "$work/linked-config"
printf '[ORNIX_INDENTER]\nIndentLevel=3\n' > "$work/dots/ornix.INI"
ln -s ../dots/ornix.INI "$work/linked-config/ornix.INI"
XDG_CONFIG_HOME="$work/linked-config" run commands > /dev/null
expect_eq "linked profile: still a link" "$(stat -c %F "$work/linked-config/ornix.INI")" "symbolic link"
expect_eq "linked profile: completed through it" "$(grep -c = "$work/dots/ornix.INI")" 10
expect_eq "linked profile: its value kept" "$(grep IndentLevel "$work/dots/ornix.INI")" IndentLevel=3
touch -d @1000000000 "$work/dots/ornix.INI"
XDG_CONFIG_HOME="$work/linked-config" run commands > /dev/null
expect_eq "linked profile: a start over a complete one leaves it alone" \
  "$(stat -c %Y "$work/dots/ornix.INI")" 1000000000

finish
