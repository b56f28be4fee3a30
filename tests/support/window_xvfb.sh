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

# The server picks a free display itself and names it once it listens, and
# it is waited for when it stops: no scan of lock files that another server
# starting or stopping beside this one can race (xvfb-run -a does both).
work=$(mktemp -d)
mkfifo "$work/display"
pid=
xvfb=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
number=
read -r -t 30 number <"$work/display" || true
if [ -z "$number" ]; then
  echo "no X server"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=:$number

"$program" "$@" &
pid=$!
for i in $(seq 1 100); do
  ids=$(xwininfo -root -tree 2>/dev/null | grep -F -- "$title" | grep -vF -- ": ()" | awk '$1 ~ /^0x/ {print $1}' || true)
  if [ -n "$ids" ]; then
    mapped=1
    for id in $ids; do
      xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || mapped=0
    done
    if [ $mapped = 1 ]; then echo "window found"; exit 0; fi
  fi
  kill -0 "$pid" 2>/dev/null || { echo "program ended early"; exit 1; }
  sleep 0.1
done
echo "no window"
exit 1
