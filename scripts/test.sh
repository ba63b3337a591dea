#!/usr/bin/env bash
# Builds ornix with warnings as errors and runs every test. With $1 a build
# folder and further arguments, builds there with those cmake options (CI's
# sanitizer run).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
bash scripts/build.sh "$dir" -DORNIX_WERROR=ON "$@"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
