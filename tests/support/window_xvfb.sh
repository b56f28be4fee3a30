#!/usr/bin/env bash
# Starts a program from its suite folder under a private X server and waits
# until its windows whose lines in the X window tree hold TITLE are all on
# screen (mapped): a window that exists but is never mapped does not count,
# even beside a message window of the same title. The toolkit's own helper
# windows (no window class) are left out.
# Usage: window_xvfb.sh PROGRAM TITLE [ARGUMENT...]
set -euo pipefail
program=$1
title=$2
shift 2
cd "$(dirname "$program")"
exec xvfb-run -a bash -c '
  title=$1; shift
  "$0" "$@" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  for i in $(seq 1 100); do
    ids=$(xwininfo -root -tree 2>/dev/null | grep -F -- "$title" | grep -vF -- ": ()" | awk "{print \$1}" || true)
    if [ -n "$ids" ]; then
      mapped=1
      for id in $ids; do
        xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || mapped=0
      done
      if [ $mapped = 1 ]; then echo "window found"; exit 0; fi
    fi
    kill -0 $pid 2>/dev/null || { echo "program ended early"; exit 1; }
    sleep 0.1
  done
  echo "no window"; exit 1
' "$program" "$title" "$@"
