#!/usr/bin/env bash
# Starts a program on the current X display, waits for its top-level window and prints the class
# that the window reports in WM_CLASS (its second string), then ends the program:
#   scripts/window-class.sh PROGRAM TIMEOUT_TENTHS
# check-install.sh runs it under xvfb-run.
set -euo pipefail
program=$1
timeout_tenths=$2
instance=$(basename "$program")

"$program" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

# A window's line: WM_CLASS(STRING) = "instance", "class"
for _ in $(seq "$timeout_tenths"); do
    for window in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        line=$(xprop -id "$window" WM_CLASS 2>/dev/null || true)
        if [[ $line == *"= \"$instance\", "* ]]; then
            class=${line#*\", \"}
            echo "${class%\"}"
            exit 0
        fi
    done
    kill -0 "$pid" 2>/dev/null || { echo "window-class.sh: $instance ended without a window" >&2; exit 1; }
    sleep 0.1
done
echo "window-class.sh: no window of $instance within $((timeout_tenths / 10)) s" >&2
exit 1
