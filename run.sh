#!/usr/bin/env bash
# Installs what is missing, builds, and opens the Trekora Utility.
# Without a receiver attached (and no TREKORA_PORT), a simulated receiver stands in for it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

# How long the simulator may take to offer its device.
sim_start_timeout_tenths=50

scripts/install-deps.sh
scripts/build.sh build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display to open the window on: try 'xvfb-run ./run.sh', or the command line: build/cli/trekora-cli --help" >&2
    exit 1
fi

# True when a CP210x bridge of the receiver (USB 10C4:EA60) is plugged in.
receiver_attached() {
    local device
    for device in /sys/bus/usb/devices/*; do
        if [ -r "$device/idVendor" ] && [ -r "$device/idProduct" ] &&
            [ "$(cat "$device/idVendor")" = "10c4" ] && [ "$(cat "$device/idProduct")" = "ea60" ]; then
            return 0
        fi
    done
    return 1
}

if [ -n "${TREKORA_PORT:-}" ] || receiver_attached; then
    exec build/app/trekora-utility "$@"
fi

sim_output=$(mktemp)
build/sim/trekora-sim >"$sim_output" &
sim_pid=$!
stop_simulator() {
    kill -TERM "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -f "$sim_output"
}
trap stop_simulator EXIT

for _ in $(seq "$sim_start_timeout_tenths"); do
    [ -s "$sim_output" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
TREKORA_PORT=$(head -n 1 "$sim_output")
if [ -z "$TREKORA_PORT" ]; then
    echo "No receiver attached, and the simulated receiver did not start." >&2
    exit 1
fi
export TREKORA_PORT
echo "No receiver attached: using the simulated receiver on $TREKORA_PORT."

build/app/trekora-utility "$@"
