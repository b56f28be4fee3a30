#!/usr/bin/env bash
# Starts the viewer from its suite folder under a private X server with a
# project path that does not exist and waits for its main window's title: the
# window is shown without a project.
set -euo pipefail
program=$1
cd "$(dirname "$program")"
exec xvfb-run -a bash -c '
  "$0" /nonexistent/none.kvod & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  for i in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Kalvo-VANT-Control\""; then
      echo "window found"; exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "program ended early"; exit 1; }
    sleep 0.1
  done
  echo "no window"; exit 1
' "$program"
