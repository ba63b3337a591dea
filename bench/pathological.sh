#!/usr/bin/env bash
# Re-indenting time on runs of one kind of line, where a line's work can
# grow with the number of like lines above it: labels, "else" lines, "#if"
# and "#define" lines, stray "}" and ")" lines inside a function, and the
# declarations of an old-style definition; "#if" and "#define" lines each
# after an "else", stray "}" lines each after an unbraced "if" (all but the
# first at the top level), and "else" lines each before a stray "}";
# 'while (x);' lines, alone, between "#if 0" and "#endif" lines, and after
# 'do {' and '} while (x);' pairs. Each shape is generated at two sizes;
# the second is twice the first, so a linear cost gives a ratio near 2 and
# a quadratic one near 4. Prints, per shape, user plus system CPU
# seconds of `ornix indent FILE` on one core at both sizes, their ratio, and
# the first digits of the output's sha256 at the larger size (a change to
# the engine must leave it as it was). Run by hand, never in tests.
#
# usage: pathological.sh ORNIX [WORK_DIR]
#   BENCH_SHAPES  which shapes (default "labels else preprocessor braces
#                 parens declarations preprocessor-else braces-if
#                 else-braces while while-if0 while-do")
#   BENCH_SIZES   the two sizes in lines (default "10000 20000")
#   BENCH_LIMIT   seconds after which a run is stopped, its figure then a
#                 bound (default 300; 0: none)
#   BENCH_CORE    the core to pin to (default 0)
set -u
ornix=${1:?usage: pathological.sh ORNIX [WORK_DIR]}
work=${2:-${TMPDIR:-/tmp}/ornix-pathological}
shapes=${BENCH_SHAPES:-labels else preprocessor braces parens declarations preprocessor-else braces-if else-braces while while-if0 while-do}
read -r small large <<< "${BENCH_SIZES:-10000 20000}"
limit=${BENCH_LIMIT:-300}
core=${BENCH_CORE:-0}
bench_name=pathological
. "$(dirname "$0")/lib.bash"

ornix=$(program_path "$ornix") || exit 2
for tool in taskset /usr/bin/time; do
  command -v "$tool" > /dev/null || bash "$bench_dir/../scripts/install-deps.sh" ||
    fail "cannot install $tool"
done
mkdir -p "$work"
export XDG_CONFIG_HOME="$work/config"

# Writes shape $1 with $2 lines of its kind to file $3.
generate() {
  awk -v shape="$1" -v n="$2" 'BEGIN {
    if (shape == "declarations") {
      print "int f(a)"
      for (i = 0; i < n; ++i) printf "int a%d;\n", i
      print "{"
      print "\treturn 0;"
      print "}"
      exit
    }
    print "void f(void)"
    print "{"
    print "\tif (x)"
    print "\t\ty();"
    for (i = 0; i < n; ++i) {
      if (shape == "labels") printf "lab%d:\n", i
      else if (shape == "else") print "\telse"
      else if (shape == "preprocessor") print (i % 2 ? "#define A 1" : "#if B")
      else if (shape == "braces") print "\t}"
      else if (shape == "parens") print "\t)"
      # Two lines a round, so that each file still holds n lines of the run.
      else if (shape == "preprocessor-else")
        print (i % 2 == 0 ? "\telse" : i % 4 == 1 ? "#if B" : "#define A 1")
      else if (shape == "braces-if") print (i % 2 ? "}" : "\tif (x)")
      else if (shape == "else-braces") print (i % 2 ? "\t}" : "\telse")
      else if (shape == "while") print "\twhile (x);"
      else if (shape == "while-if0")
        print (i % 4 == 0 ? "#if 0" : i % 4 == 2 ? "#endif" : "\twhile (x);")
      else if (shape == "while-do")
        print (i % 3 == 0 ? "\tdo {" : i % 3 == 1 ? "\t} while (x);" : "\twhile (x);")
    }
    print "\treturn;"
    print "}"
  }' > "$3"
}

# Prints the CPU seconds of re-indenting file $1 (">LIMIT" when stopped),
# and leaves the output in $1.out.
seconds_of() {
  local stop=()
  [ "$limit" -gt 0 ] && stop=(timeout "$limit")
  rm -f "$work/time.out"
  /usr/bin/time -f '%U %S' -o "$work/time.out" "${stop[@]}" taskset -c "$core" \
    "$ornix" indent "$1" > "$1.out" 2> "$work/run.err"
  local status=$?
  if [ "$status" -eq 124 ]; then
    echo ">$limit"
    return
  fi
  [ "$status" -eq 0 ] || fail "ornix indent $1 failed: $(tail -n 3 "$work/run.err")"
  awk 'END { printf "%.2f", $(NF - 1) + $NF }' "$work/time.out"
}

printf '%-17s | %9s %9s | %6s | %s\n' shape "$small" "$large" ratio "output sha256"
for shape in $shapes; do
  case $shape in
    labels | else | preprocessor | braces | parens | declarations | preprocessor-else | \
      braces-if | else-braces | while | while-if0 | while-do) ;;
    *) fail "unknown shape '$shape'" ;;
  esac
  generate "$shape" "$small" "$work/$shape.$small.c"
  generate "$shape" "$large" "$work/$shape.$large.c"
  first=$(seconds_of "$work/$shape.$small.c")
  second=$(seconds_of "$work/$shape.$large.c")
  ratio=$(awk -v a="${first#>}" -v b="${second#>}" 'BEGIN { if (a > 0) printf "%.1f", b / a; else print "-" }')
  [ "${first#>}" != "$first" ] || [ "${second#>}" != "$second" ] && ratio="-"
  sha=-
  [ "${second#>}" = "$second" ] && sha=$(sha256sum < "$work/$shape.$large.c.out" | cut -c1-16)
  printf '%-17s | %9s %9s | %6s | %s\n' "$shape" "$first" "$second" "$ratio" "$sha"
done
