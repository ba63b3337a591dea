#!/usr/bin/env bash
# Builds ornix and re-indents the shipped sample, printing the result.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build >&2
./build/ornix indent samples/sample.c
