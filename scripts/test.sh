#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs all tests headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KALVO_BUILD_DIR:-$here/build}
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" "$build"
cd "$build"
rm -rf test-config # the tests' own user settings start empty
ctest --output-on-failure -j"$(nproc)"
