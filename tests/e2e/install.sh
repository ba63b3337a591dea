#!/usr/bin/env bash
# The installed tree: cmake --install into a temporary prefix gives the
# layout a package carries, and the installed program finds its module
# relative to itself, from any directory, after a DESTDIR install and after
# the prefix is moved. The manual pages read cleanly; the completion offers
# subcommands and options.
set -u
. "$(dirname "$0")/lib.bash"
build=$(dirname "$ornix")
source_dir=$(cd "$source_dir" && pwd)

expected_files="bin/ornix
lib/ornix/ornix.so
share/bash-completion/completions/ornix
share/doc/ornix/README.md
share/man/man1/git-ornix.1
share/man/man1/ornix.1
share/man/man5/ornix.ini.5"
# The editor files and git-ornix join the list once the tree holds them.
for file in editors/ornix.lua editors/ornix.el editors/ornix.vim; do
  [ -e "$source_dir/$file" ] && expected_files+=$'\n'"share/ornix/$file"
done
[ -e "$source_dir/git/git-ornix" ] && expected_files+=$'\n'"bin/git-ornix"
expected_files=$(sort <<< "$expected_files")

# installed_files PREFIX: every file and link under PREFIX, relative to it.
installed_files() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | sort); }

# The re-indented sample, told by its checksum (a failure prints two lines).
expected_output=$("$ornix" indent "$source_dir/samples/sample.c" | sha256sum; exit "${PIPESTATUS[0]}")
expect_status "build's program runs" "$?" 0

# --prefix: the layout, and the program run from an unrelated directory.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
expect_status "install" "$?" 0
expect_eq "installed files" "$(installed_files "$prefix")" "$expected_files"
out=$(cd / && env -u ORNIX_MODULE "$prefix/bin/ornix" indent "$source_dir/samples/sample.c" | sha256sum; exit "${PIPESTATUS[0]}")
expect_status "installed program runs" "$?" 0
expect_eq "installed program re-indents" "$out" "$expected_output"

# The whole prefix moved elsewhere, and reached through a symbolic link.
mv "$prefix" "$work/moved"
out=$(cd "$work" && env -u ORNIX_MODULE "$work/moved/bin/ornix" indent - < "$source_dir/samples/sample.c" | sha256sum)
expect_eq "moved prefix" "$out" "$expected_output"
mkdir "$work/links"
ln -s "$work/moved/bin/ornix" "$work/links/ornix"
out=$(cd / && env -u ORNIX_MODULE "$work/links/ornix" indent "$source_dir/samples/sample.c" | sha256sum)
expect_eq "linked program" "$out" "$expected_output"

# A program without its module says where it looked and how to point it.
mkdir -p "$work/lonely/bin"
cp "$work/moved/bin/ornix" "$work/lonely/bin/ornix"
err=$(cd / && env -u ORNIX_MODULE "$work/lonely/bin/ornix" indent - < /dev/null 2>&1); status=$?
expect_status "module not found" "$status" 2
lonely=$(realpath "$work/lonely")
expect_eq "module not found" "$err" "ornix: cannot load module: looked for '$lonely/bin/ornix.so' and '$lonely/lib/ornix/ornix.so' (set ORNIX_MODULE to its path)"
out=$(ORNIX_MODULE="$work/moved/lib/ornix/ornix.so" "$work/lonely/bin/ornix" indent - < "$source_dir/samples/sample.c" | sha256sum)
expect_eq "ORNIX_MODULE points to the module" "$out" "$expected_output"

# DESTDIR: the files land under it with the prefix inside.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/ornix > /dev/null
expect_eq "DESTDIR files" "$(installed_files "$work/stage/opt/ornix")" "$expected_files"
out=$(cd / && env -u ORNIX_MODULE "$work/stage/opt/ornix/bin/ornix" indent "$source_dir/samples/sample.c" | sha256sum)
expect_eq "DESTDIR program" "$out" "$expected_output"

# The manual pages: formatted without a warning, every section there.
for page in man1/ornix.1 man1/git-ornix.1 man5/ornix.ini.5; do
  warnings=$(MANWIDTH=80 man --warnings -l "$work/moved/share/man/$page" 2>&1 > /dev/null)
  expect_eq "$page formats cleanly" "$warnings" ""
  text=$(MANWIDTH=80 man -l "$work/moved/share/man/$page" 2> /dev/null)
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -q "^$section" <<< "$text" || fail "$page has no $section"
  done
done
ornix_page=$(MANWIDTH=80 man -l "$work/moved/share/man/man1/ornix.1" 2> /dev/null)
for word in indent run commands configure lsp --check --diagnostics --diff --exclude --lines \
  --column-of --verbose --json --at --offset --flags --stdio --version settings --style --set \
  --assume-filename .ornix.ini ORNIX_MODULE ornix.INI "EXIT STATUS"; do
  grep -q -- "$word" <<< "$ornix_page" || fail "ornix(1) does not mention $word"
done

# The completion: subcommands first, then each subcommand's options.
# complete_line WORD...: what completing the last word offers.
complete_line() {
  (
    . "$work/moved/share/bash-completion/completions/ornix"
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _ornix
    printf '%s\n' "${COMPREPLY[@]}"
  )
}
expect_eq "complete subcommands" "$(complete_line ornix c)" "commands
configure"
expect_eq "complete settings" "$(complete_line ornix se)" "settings"
expect_eq "complete indent options" "$(complete_line ornix indent --d)" "--diagnostics
--diff"
expect_eq "complete run options" "$(complete_line ornix run --a)" "--at
--assume-filename"
expect_eq "complete presets" "$(complete_line ornix indent --style l)" "linux
llvm"
expect_eq "complete a setting" "$(complete_line ornix settings --set Ind)" "IndentLevel="
expect_eq "no completion of a number" "$(complete_line ornix indent --lines '')" ""
mkdir -p "$work/src/sub"
touch "$work/src/a.c" "$work/src/b.h" "$work/src/notes.txt"
expect_eq "complete C files and folders" "$(cd "$work" && complete_line ornix indent src/)" "src/sub
src/a.c
src/b.h"

finish
