#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the designer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" "$here/build"
cd "$here/build/suite"
exec ./Kalvo-VANT-Designer "$@"
