#!/usr/bin/env bash
# git ornix on a real repository made here: a commit, then changes in two
# files (one without a line break at its end), a staged change that differs
# from the working tree, a renamed file, a deleted one, an untracked one and a
# file that is not C. Only the lines that differ from the commit may change.
# git finds the program as a subcommand, on the path beside ornix.
set -u
. "$(dirname "$0")/lib.bash"

git_ornix="$(dirname "$ornix")/git-ornix"
if [ ! -x "$git_ornix" ]; then
  fail "no git-ornix beside $ornix"
  finish
  exit
fi
export PATH="$(dirname "$ornix"):$PATH"
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.com GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.com

# Options the program relies on that land with other changes: each check
# that needs one waits for it (and the script exits 77, skipped) when the
# program does not have it yet.
waiting=()
# Whether ornix indent takes these options (tried on a line of standard
# input: exit 2 is "not understood").
has_options() {
  printf 'x;\n' | "$ornix" indent "$@" -- - >/dev/null 2>&1
  [ $? -ne 2 ]
}
can_diagnose=0 can_assume=0
has_options --check --diagnostics && can_diagnose=1 ||
  waiting+=("--diagnostics (ornix indent --check --diagnostics)")
has_options --assume-filename=x.c && can_assume=1 ||
  waiting+=("--assume-filename (ornix indent)")

# The repository: every file's committed lines are badly indented in places,
# so a run that touches more than the changed lines shows.
repo=$work/repo
make_repo() {
  rm -rf "$repo"
  mkdir -p "$repo/src"
  cd "$repo" || exit 2
  git init -q .
  printf 'int f(void)\n{\n  int kept;\n    return 0;\n}\n' >src/a.c
  printf 'int g(void)\n{\n  int kept;\n    return 1;\n}' >b.c
  printf 'int h(void)\n{\n  int kept;\n    return 2;\n}\n' >old.c
  printf 'int k(void)\n{\n    return 3;\n}\n' >gone.c
  printf 'int s(void)\n{\n    return 4;\n}\n' >staged.c
  printf 'notes\n' >notes.txt
  git add . && git commit -q -m one
  # The working tree.
  printf 'int f(void)\n{\n  int kept;\n  int x;\nint y;\n    return 0;\n}\n' >src/a.c
  printf 'int g(void)\n{\n  int kept;\n    return 1;\n   int z;\n}' >b.c
  git mv old.c new.c
  printf 'int h(void)\n{\n  int kept;\n      int w;\n    return 2;\n}\n' >new.c
  git rm -q gone.c
  printf 'int u(void)\n{\nint q;\n}\n' >untracked.c
  printf 'notes\n   more\n' >notes.txt
  # The index holds a bad line that the working tree has put right.
  printf 'int s(void)\n{\n int bad;\n    return 4;\n}\n' >staged.c
  git add staged.c
  printf 'int s(void)\n{\n    int bad;\n    return 4;\n}\n' >staged.c
}
snapshot() { (cd "$repo" && for f in src/a.c b.c new.c untracked.c notes.txt staged.c; do
  printf '== %s\n' "$f"; cat "$f"; echo; done; git diff --cached --stat); }

# Re-indenting in place: only the changed lines.
make_repo
(cd "$repo" && git ornix); status=$?
expect_status "in place" "$status" 0
expect_eq "in place: the changed lines of a.c" "$(cat "$repo/src/a.c")" \
  "$(printf 'int f(void)\n{\n  int kept;\n    int x;\n    int y;\n    return 0;\n}')"
expect_eq "in place: b.c, its last line without a line break" "$(od -An -c "$repo/b.c" | tr -s ' \n' ' ')" \
  "$(printf 'int g(void)\n{\n  int kept;\n    return 1;\n    int z;\n}' | od -An -c | tr -s ' \n' ' ')"
expect_eq "in place: the renamed file" "$(cat "$repo/new.c")" \
  "$(printf 'int h(void)\n{\n  int kept;\n    int w;\n    return 2;\n}')"
expect_eq "in place: untracked and other files alone" "$(cat "$repo/untracked.c" "$repo/notes.txt")" \
  "$(printf 'int u(void)\n{\nint q;\n}\nnotes\n   more')"
expect_eq "in place: the deleted file stays deleted" "$(ls "$repo")" "$(printf 'b.c\nnew.c\nnotes.txt\nsrc\nstaged.c\nuntracked.c')"

# --diff: the same change, as a patch; nothing is touched.
make_repo
before=$(snapshot)
out=$(cd "$repo/src" && git ornix --diff); status=$?
expect_status "--diff" "$status" 1
expect_eq "--diff, from a subdirectory" "$out" '--- a/../b.c
+++ b/../b.c
@@ -2,5 +2,5 @@
 {
   int kept;
     return 1;
-   int z;
+    int z;
 }
\ No newline at end of file
--- a/../new.c
+++ b/../new.c
@@ -1,6 +1,6 @@
 int h(void)
 {
   int kept;
-      int w;
+    int w;
     return 2;
 }
--- a/a.c
+++ b/a.c
@@ -1,7 +1,7 @@
 int f(void)
 {
   int kept;
-  int x;
-int y;
+    int x;
+    int y;
     return 0;
 }'
expect_eq "--diff touches nothing" "$(snapshot)" "$before"
out=$(cd "$repo" && git ornix --diff -- b.c); status=$?
expect_eq "--diff -- PATH: that file only" "$(head -n 1 <<<"$out")" "--- a/b.c"
out=$(cd "$repo" && git ornix --diff HEAD -- src); status=$?
expect_eq "--diff COMMIT -- PATH" "$(grep -c '^+ ' <<<"$out")" 2
(cd "$repo" && git add -A && git commit -q -m two)
out=$(cd "$repo" && git ornix --diff); status=$?
expect_eq "--diff after committing everything: nothing" "$out|$status" "|0"
out=$(cd "$repo" && git ornix --diff HEAD~1 -- new.c); status=$?
expect_eq "--diff against an older commit follows the rename" "$(grep -c '^[-+] ' <<<"$out")|$status" "2|1"

# Before the first commit every staged line is new.
rm -rf "$work/unborn" && mkdir -p "$work/unborn/sub" && cd "$work/unborn" && git init -q .
printf 'int f(void)\n{\nx;\n}\n' >a.c && git add a.c
out=$(cd sub && git ornix --diff); status=$?
expect_eq "--diff before the first commit" "$(grep '^[-+] \|^[-+]x\|^---' <<<"$out")|$status" \
  "$(printf -- '--- a/../a.c\n-x;\n+    x;')|1"

# --check lists each line, in compiler form, relative to here.
if [ $can_diagnose -eq 1 ]; then
  make_repo
  before=$(snapshot)
  out=$(cd "$repo/src" && git ornix --check); status=$?
  expect_status "--check" "$status" 1
  expect_eq "--check lists the lines" "$out" '../b.c:5:4: indentation is 3 columns, should be 4
../new.c:4:7: indentation is 6 columns, should be 4
a.c:4:3: indentation is 2 columns, should be 4
a.c:5:1: indentation is 0 columns, should be 4'
  expect_eq "--check touches nothing" "$(snapshot)" "$before"
  (cd "$repo" && git ornix >/dev/null)
  out=$(cd "$repo" && git ornix --check --diagnostics); status=$?
  expect_eq "--check after re-indenting: nothing" "$out|$status" "|0"
fi

# --staged reads the index, not the working tree.
if [ $can_assume -eq 1 ]; then
  make_repo
  out=$(git ornix --staged --diff); status=$?
  expect_eq "--staged --diff: the staged line, not the working tree's" \
    "$(grep '^[-+]' <<<"$out")|$status" "$(printf -- '--- a/staged.c\n+++ b/staged.c\n- int bad;\n+    int bad;')|1"

  # Settings come from each file's working-tree path, staged or not.
  if "$ornix" settings --help >/dev/null 2>&1; then
    make_repo
    printf '[ORNIX_INDENTER]\nIndentLevel=2\nBraceOffset=0\nUseTabs=0\n' >src/.ornix.ini
    printf 'int f(void)\n{\n    int x;\n}\n' >src/a.c
    git add src/a.c
    printf 'int f(void)\n{\n    int y;\n}\n' >src/a.c
    out=$(cd src && git ornix --staged --diff -- .); status=$?
    expect_eq "--staged: the settings of the file's directory" \
      "$(grep '^[-+] ' <<<"$out")|$status" "$(printf -- '-    int x;\n+  int x;')|1"
    out=$(git ornix --diff -- src); status=$?
    expect_eq "the working tree: the settings of the file's directory" \
      "$(grep '^[-+] ' <<<"$out")|$status" "$(printf -- '-    int y;\n+  int y;')|1"
  else
    waiting+=("project files (ornix settings)")
  fi
fi
if [ $can_diagnose -eq 1 ] && [ $can_assume -eq 1 ]; then
  make_repo
  out=$(cd src && git ornix --staged --check); status=$?
  expect_eq "--staged --check: the staged line, relative to here" "$out|$status" \
    "../staged.c:3:2: indentation is 1 columns, should be 4|1"

  # As a pre-commit hook: a bad staged line stops the commit.
  make_repo
  printf '#!/bin/sh\nexec git ornix --staged --check\n' >.git/hooks/pre-commit
  chmod +x .git/hooks/pre-commit
  out=$(git commit -q -m bad 2>&1); status=$?
  expect_eq "pre-commit hook stops a bad commit" "$out|$status" \
    "staged.c:3:2: indentation is 1 columns, should be 4|1"
  git add staged.c
  git commit -q -m good >/dev/null 2>&1; status=$?
  expect_status "pre-commit hook lets a good one through" "$status" 0
  # commit -a hands the hook an index of its own, with every change in it.
  printf 'int s(void)\n{\n    int bad;\n  return 4;\n}\n' >staged.c
  out=$(git commit -q -a -m bad 2>&1); status=$?
  expect_eq "pre-commit hook under commit -a" "$out|$status" \
    "b.c:5:4: indentation is 3 columns, should be 4
new.c:4:7: indentation is 6 columns, should be 4
src/a.c:4:3: indentation is 2 columns, should be 4
src/a.c:5:1: indentation is 0 columns, should be 4
staged.c:4:3: indentation is 2 columns, should be 4|1"
fi

# Errors: one line, exit 2.
make_repo
expect_errors=(
  "--staged alone|--staged"
  "--diagnostics without --check|--diagnostics"
  "--check with --diff|--check --diff"
  "an unknown option|--frobnicate"
  "a commit that is not there|no-such-commit"
  "two commits|HEAD HEAD"
)
for row in "${expect_errors[@]}"; do
  name=${row%%|*}
  read -r -a args <<<"${row#*|}"
  err=$(cd "$repo" && git ornix "${args[@]}" 2>&1 >/dev/null); status=$?
  expect_status "$name" "$status" 2
  expect_eq "$name: says why" "$(grep -c '^git-ornix: ' <<<"$err")" 1
done
mkdir "$work/plain"
err=$(cd "$work/plain" && GIT_CEILING_DIRECTORIES=$work "$git_ornix" --check 2>&1); status=$?
expect_status "outside a repository" "$status" 2
expect_eq "outside a repository: says so" "$err" "git-ornix: not inside a git working tree"
expect_eq "-h prints the usage" "$(cd "$repo" && git ornix -h; echo "|$?")" \
  "usage: git ornix [--staged] [--check [--diagnostics] | --diff] [COMMIT] [-- PATH...]
|0"

# A file name that would mean something to a shell or to git.
make_repo
git add -A && git commit -q -m two
odd='-odd $(touch pwned) ;*.c'
printf 'int o(void)\n{\n    return 5;\n}\n' >"$repo/$odd"
git add -- "$odd" && git commit -q -m three
printf 'int o(void)\n{\nreturn 5;\n}\n' >"$repo/$odd"
(cd "$repo" && git ornix); status=$?
expect_status "an odd file name" "$status" 0
expect_eq "an odd file name: re-indented" "$(cat -- "$repo/$odd")" "$(printf 'int o(void)\n{\n    return 5;\n}')"
expect_eq "an odd file name: nothing run" "$(ls "$repo/pwned" 2>&1 >/dev/null | grep -c 'No such file')" 1

cd "$work" || exit 2
if [ ${#waiting[@]} -gt 0 ] && [ "$failed" -eq 0 ]; then
  for what in "${waiting[@]}"; do echo "waiting for $what: its checks did not run"; done
  finish
  exit 77
fi
finish
