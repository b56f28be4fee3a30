#!/usr/bin/env bash
# Starts a program from its suite folder under a private X server and waits for
# a window whose line in the X window tree holds TITLE.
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
    if xwininfo -root -tree 2>/dev/null | grep -qF -- "$title"; then
      echo "window found"; exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "program ended early"; exit 1; }
    sleep 0.1
  done
  echo "no window"; exit 1
' "$program" "$title" "$@"
