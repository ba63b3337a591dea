#!/usr/bin/env bash
# Builds the Debian package of ornix from this checkout: a Release build in
# build-release/ (reused when it is there, as CI leaves it), packed by CPack
# into build-release/ornix_VERSION_ARCH.deb, whose path is printed last.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-release
bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release >&2
# Only this run's package may be left to print.
rm -f "$dir"/ornix_*.deb
(cd "$dir" && cpack -G DEB >&2)
package=$(ls "$dir"/ornix_*.deb)
echo "$PWD/$package"
