#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs all tests headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${KALVO_BUILD_DIR:-$here/build}
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" "$build"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:3
