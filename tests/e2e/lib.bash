# Shared checks for the end-to-end scripts: source it, call check/expect_*,
# then finish. Each script gets the ornix program as $1 and the source tree as $2.
ornix=${1:?usage: script ORNIX SOURCE_DIR}
ornix="$(cd "$(dirname "$ornix")" && pwd)/$(basename "$ornix")"
source_dir=${2:?usage: script ORNIX SOURCE_DIR}
passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# expect_eq NAME ACTUAL EXPECTED
expect_eq() {
  if [ "$2" == "$3" ]; then pass; else fail "$1"; printf '  got:      %q\n  expected: %q\n' "$2" "$3"; fi
}

# expect_status NAME STATUS EXPECTED
expect_status() { expect_eq "$1 (exit status)" "$2" "$3"; }

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
