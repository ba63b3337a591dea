#!/usr/bin/env bash
# The README's table of figures and the plot docs/per-core.svg, both made
# from one run: per_core.sh (ornix, GNU indent and vim on one core, on
# kernel/ and the 20 largest .c files), keystroke.sh (the 20,000 / 1,000-line
# ratio of a Return at the end of a function) and memory.sh (peak resident
# memory over the file's size). The figures of the run stay in
# WORK_DIR/report, so the table and the plot can be made again from them.
# Run by hand, never in tests: vim alone takes over twenty minutes.
#
# usage: report.sh ORNIX ORNIX_BENCH [WORK_DIR]
#        report.sh --from WORK_DIR   (table and plot from the last run's figures)
#   BENCH_README     the file whose text between the lines "<!-- bench:begin -->"
#                    and "<!-- bench:end -->" becomes the table (default the
#                    project's README.md; empty: no file changes)
#   BENCH_SVG        where the plot goes (default the project's docs/per-core.svg)
#   BENCH_KEYSTROKE=0, BENCH_MEMORY=0  leave those benchmarks out
#   per_core.sh's settings (BENCH_ROUNDS, BENCH_CORE, ...) pass through, and
#   BENCH_ROUNDS sets keystroke.sh's rounds too; but vim takes part in one
#   round and stops at 1,200 CPU seconds unless BENCH_VIM_ROUNDS and
#   BENCH_VIM_LIMIT say otherwise (on the largest files it needs longer).
set -u
bench_name=report
. "$(dirname "$0")/lib.bash"
project_dir=$(cd "$bench_dir/.." && pwd)
readme=${BENCH_README-$project_dir/README.md}
svg=${BENCH_SVG:-$project_dir/docs/per-core.svg}
begin_marker='<!-- bench:begin -->'
end_marker='<!-- bench:end -->'

usage="usage: report.sh ORNIX ORNIX_BENCH [WORK_DIR] | report.sh --from WORK_DIR"
if [ "${1:-}" = --from ]; then
  [ $# -eq 2 ] || fail "$usage"
  work=$2
  run=0
else
  [ $# -ge 2 ] && [ $# -le 3 ] || fail "$usage"
  ornix=$1
  ornix_bench=$2
  work=${3:-${TMPDIR:-/tmp}/ornix-bench}
  run=1
fi
command -v gnuplot > /dev/null || bash "$bench_dir/../scripts/install-deps.sh" --with-kernel ||
  fail "cannot install gnuplot"
if [ -n "$readme" ]; then
  [ -f "$readme" ] || fail "'$readme' is not a file (BENCH_README)"
  [ "$(grep -cxF -e "$begin_marker" -e "$end_marker" "$readme")" = 2 ] ||
    fail "'$readme' needs one line '$begin_marker' and one line '$end_marker'"
fi

figures="$work/report"

# Runs the benchmarks and keeps their output under $figures.
run_benchmarks() {
  ornix=$(program_path "$ornix") || exit 2
  ornix_bench=$(program_path "$ornix_bench") || exit 2
  BENCH_VIM_ROUNDS=${BENCH_VIM_ROUNDS:-1}
  BENCH_VIM_LIMIT=${BENCH_VIM_LIMIT:-1200}
  rm -rf "$figures"
  mkdir -p "$figures" || fail "cannot make '$figures'"
  {
    echo "cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
    echo "ornix=$("$ornix" --version | head -n 1)"
    echo "indent=$(indent --version | head -n 1)"
    echo "vim=$(vim --version | awk 'NR == 1 { print "vim " $5 }')"
    echo "rounds=${BENCH_ROUNDS:-3}"
    echo "vim_rounds=$BENCH_VIM_ROUNDS"
    echo "vim_limit=$BENCH_VIM_LIMIT"
  } > "$figures/run.info"
  local start=$SECONDS
  export BENCH_VIM_ROUNDS BENCH_VIM_LIMIT
  echo "== per_core.sh"
  BENCH_FIGURES="$figures/per_core.figures" bash "$bench_dir/per_core.sh" "$ornix" "$work" |
    tee "$figures/per_core.out"
  [ "${PIPESTATUS[0]}" = 0 ] || fail "per_core.sh failed"
  if [ "${BENCH_KEYSTROKE:-1}" = 1 ]; then
    echo "== keystroke.sh"
    bash "$bench_dir/keystroke.sh" "$ornix_bench" "$work/keystroke" | tee "$figures/keystroke.out"
    [ "${PIPESTATUS[0]}" = 0 ] || fail "keystroke.sh failed"
  fi
  if [ "${BENCH_MEMORY:-1}" = 1 ]; then
    echo "== memory.sh"
    BENCH_WORK_DIR="$work/memory" bash "$bench_dir/memory.sh" "$ornix" | tee "$figures/memory.out"
    [ "${PIPESTATUS[0]}" = 0 ] || fail "memory.sh failed"
  fi
  echo "the run took $((SECONDS - start)) s"
}

# The value of KEY in run.info.
info() { awk -F= -v k="$1" '$1 == k { sub(/^[^=]*=/, ""); print; exit }' "$figures/run.info"; }

# The ornix time of a Return at 20,000 lines over the time at 1,000, read
# from keystroke.sh's table by the column headed "ornix us"; "-" without it.
keystroke_ratio() {
  [ -f "$figures/keystroke.out" ] || { echo -; return; }
  awk -F'|' '
    function trim(s) { gsub(/^ +| +$/, "", s); return s }
    # The first table with that column; any other table after it is not read.
    trim($1) == "lines" {
      if (small != "" || large != "") done = 1
      column = 0
      for (i = 1; i <= NF; i++) if (trim($i) == "ornix us") column = i
      next
    }
    !done && column && trim($1) == "1000" { small = trim($column) }
    !done && column && trim($1) == "20000" { large = trim($column) }
    END {
      if (small > 0 && large != "") printf "%.2f\n", large / small
      else { print "report: no 1000 and 20000-line rows in keystroke.sh output" > "/dev/stderr"; exit 1 }
    }' "$figures/keystroke.out"
}

# memory.sh's peak RSS over file size for mode $1 (print or -i), and the
# file's size in bytes, from its table's rows; nothing without it.
memory_row() {
  [ -f "$figures/memory.out" ] || return 0
  awk -v m="$1" '$1 == m && $4 ~ /^[0-9.]+$/ { print $4, $2; found = 1; exit }
    END { if (!found) { print "report: no " m " row in memory.sh output" > "/dev/stderr"; exit 1 } }' \
    "$figures/memory.out"
}

# Shared by the awk programs below: n with a comma every three digits, the
# set's name as the table and the plot show it.
awk_helpers='
  function commas(n,   s) {
    if (n == "-" || n == "") return "-"
    s = sprintf("%.0f", n)
    while (s ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", s)
    return s
  }
  function set_name(set) {
    return (set == "kernel") ? "kernel/" : (set == "largest") ? "20 largest .c files" : set
  }'

# The markdown of the run's figures.
write_table() {
  local ks print_row rewrite_row
  ks=$(keystroke_ratio) || exit 2
  print_row=$(memory_row print) || exit 2
  rewrite_row=$(memory_row -i) || exit 2
  local rounds vim_rounds
  rounds=$(info rounds) vim_rounds=$(info vim_rounds)
  {
    printf 'Measured in one run of `bench/report.sh` on one core (%s): %s, %s, %s.' \
      "$(info cpu)" "$(info ornix)" "$(info indent)" "$(info vim)"
    printf ' CPU seconds (user plus system) are the best of %s rounds' "$rounds"
    [ "$vim_rounds" != "$rounds" ] && printf ' (vim: of %s)' "$vim_rounds"
    printf ', each program rewriting fresh copies of the files in place.'
    awk '$1 == "#" { for (i = 2; i <= NF; i++) if ($i == "vim_bound") c = i - 1; next }
      c && $c == 1 { bound = 1 } END { exit !bound }' "$figures/per_core.figures" &&
      printf ' A vim figure after > or < is a bound: vim was stopped after %s CPU seconds.' \
        "$(info vim_limit)"
    printf '\n'
  } | fold -s -w 78 | sed 's/ $//'
  echo
  awk -v keystroke="$ks" -v print_row="$print_row" -v rewrite_row="$rewrite_row" "$awk_helpers"'
    function num(v, f) { return (v == "-" || v == "") ? "-" : sprintf(f, v) }
    function add(label, field) { rows[++nrows] = label; what[nrows] = field }
    $1 == "#" { for (i = 2; i <= NF; i++) col[$i] = i - 1; next }
    {
      n++
      for (c in col) v[n, c] = $col[c]
      name[n] = set_name($col["set"])
    }
    function cell(k, f,   s, b) {
      b = (v[k, "vim_bound"] == 1)
      if (f == "files" || f == "lines") return commas(v[k, f])
      if (f == "ornix_s" || f == "indent_s") return num(v[k, f], "%.2f")
      if (f == "vim_s") return (b ? ">" : "") (v[k, f] >= 1000 ? commas(v[k, f]) : num(v[k, f], "%.1f"))
      if (f == "ratio") return (v[k, "indent_s"] > 0 && v[k, "ornix_s"] != "-") ? sprintf("%.2f", v[k, "ornix_s"] / v[k, "indent_s"]) : "-"
      if (f == "vim_lps") return (b ? "<" : "") commas(v[k, f])
      return commas(v[k, f])
    }
    END {
      printf "| One core |"; for (k = 1; k <= n; k++) printf " %s |", name[k]
      printf "\n"
      printf "|---|"; for (k = 1; k <= n; k++) printf "---:|"; printf "\n"
      add("Files", "files"); add("Lines", "lines")
      add("ornix CPU seconds", "ornix_s"); add("GNU indent CPU seconds", "indent_s")
      add("vim CPU seconds", "vim_s"); add("ornix / GNU indent, CPU seconds", "ratio")
      add("ornix lines per second", "ornix_lps"); add("GNU indent lines per second", "indent_lps")
      add("vim lines per second", "vim_lps"); add("ornix instructions per line", "ornix_instr_per_line")
      for (r = 1; r <= nrows; r++) {
        printf "| %s |", rows[r]
        for (k = 1; k <= n; k++) printf " %s |", cell(k, what[r])
        printf "\n"
      }
      if (keystroke != "-" || print_row != "" || rewrite_row != "") {
        printf "\n| Keystroke and memory | |\n|---|---:|\n"
        if (keystroke != "-")
          printf "| Return at the end of a function, time at 20,000 / 1,000 lines | %s |\n", keystroke
        if (print_row != "") {
          split(print_row, p, " ")
          printf "| Peak RSS / file size, `ornix indent FILE` (%.0f MB) | %s |\n", p[2] / 1e6, p[1]
        }
        if (rewrite_row != "") {
          split(rewrite_row, p, " ")
          printf "| Peak RSS / file size, `ornix indent -i FILE` (%.0f MB) | %s |\n", p[2] / 1e6, p[1]
        }
      }
      printf "\n![Lines per second on one core: ornix, GNU indent and vim](docs/per-core.svg)\n"
    }' "$figures/per_core.figures"
}

# The plot: lines per second on one core, a group of three bars a set, on a
# log scale since vim is two orders of magnitude below the others. Nothing
# in it comes from the clock, so the same figures give the same file.
write_plot() {
  local data="$figures/plot.data"
  awk "$awk_helpers"'
    function short(r) {
      if (r == "-" || r == "") return "-"
      if (r >= 1e6) return sprintf("%.2fM", r / 1e6)
      if (r >= 1e4) return sprintf("%.0fk", r / 1e3)
      if (r >= 1e3) return sprintf("%.1fk", r / 1e3)
      return sprintf("%.0f", r)
    }
    $1 == "#" { for (i = 2; i <= NF; i++) col[$i] = i - 1; next }
    {
      bound = ($col["vim_bound"] == 1) ? "<" : ""
      printf "%s (%s lines)\t%s\t%s\t%s\t%s\t%s\t%s\n", set_name($col["set"]), commas($col["lines"]), $col["ornix_lps"],
        $col["indent_lps"], $col["vim_lps"], short($col["ornix_lps"]), short($col["indent_lps"]),
        ($col["vim_lps"] == "-") ? "-" : bound short($col["vim_lps"])
    }' "$figures/per_core.figures" > "$data"
  # The y range: whole decades around the rates, with room above for labels.
  local range
  range=$(awk -F'\t' '{ for (i = 2; i <= 4; i++) if ($i != "-" && $i > 0) {
      if (lo == "" || $i < lo) lo = $i; if ($i > hi) hi = $i } }
    END { if (lo == "") exit 1
      printf "%g:%g", 10 ^ int(log(lo) / log(10)), 10 ^ (int(log(hi) / log(10)) + 1) }' "$data") ||
    fail "no rates in $figures/per_core.figures"
  mkdir -p "$(dirname "$svg")" || fail "cannot make the folder of '$svg'"
  gnuplot << EOF || fail "gnuplot failed"
set terminal svg size 760,440 font "sans,13" background rgb "white"
set output "$svg.part"
set title "Re-indenting C on one core (higher is better)"
set datafile separator "\t"
set datafile missing "-"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.9 border -1
set boxwidth 0.95
set logscale y
set yrange [$range]
set format y "%.0s%c"
set ylabel "lines per second (log scale)"
set grid ytics
set key top right
set xtics nomirror scale 0
set ytics nomirror
plot "$data" using 2:xtic(1) title "ornix" lc rgb "#1b7837", \
     "" using 3 title "GNU indent" lc rgb "#2166ac", \
     "" using 4 title "vim (cindent)" lc rgb "#b2182b", \
     "" using (\$0 - 0.25):2:5 with labels offset 0,0.7 notitle, \
     "" using (\$0):3:6 with labels offset 0,0.7 notitle, \
     "" using (\$0 + 0.25):4:7 with labels offset 0,0.7 notitle
EOF
  mv "$svg.part" "$svg" || fail "cannot write '$svg'"
}

# Puts the table between the README's markers.
write_readme() {
  awk -v begin="$begin_marker" -v end="$end_marker" -v table="$1" '
    $0 == begin { print; while ((getline line < table) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip' "$readme" > "$readme.part" && mv "$readme.part" "$readme" ||
    fail "cannot write '$readme'"
}

[ "$run" = 1 ] && run_benchmarks
for f in run.info per_core.figures; do
  [ -f "$figures/$f" ] || fail "no $figures/$f: run report.sh ORNIX ORNIX_BENCH first"
done
write_table > "$figures/table.md" || exit 2
write_plot
echo "wrote $figures/table.md and $svg"
if [ -n "$readme" ]; then
  write_readme "$figures/table.md"
  echo "put the table into $readme"
fi
