#!/usr/bin/env bash
# Installs what is missing, builds the program, and opens the Trekora Utility.
# Without a receiver attached (and no TREKORA_PORT), a simulated receiver stands in for it, at the
# real line's pace; TREKORA_SIM_FAST=1 lets it answer as fast as it can.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

build_dir=build
# How long the simulator may take to offer its device.
sim_start_timeout_tenths=50

# Runs a command with its output kept aside, shown only when it fails.
quietly() {
    local log
    log=$(mktemp)
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "run.sh: '$*' failed." >&2
        exit 1
    fi
    rm -f "$log"
}

echo "Checking the packages the utility needs..."
quietly scripts/install-deps.sh

echo "Building the utility, trekora-cli and trekora-sim..."
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Ninja finds an unchanged tree up to date in a fraction of make's time: a quick second start.
    generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    quietly cmake -S "$root" -B "$build_dir" -DTREKORA_BUILD_TESTS=OFF "${generator[@]}" "${launcher[@]}"
fi
quietly cmake --build "$build_dir" --parallel "$(nproc)" --target trekora-utility trekora-cli trekora-sim

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display to open the window on: try 'xvfb-run ./run.sh', or the command line: $build_dir/cli/trekora-cli --help" >&2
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
    echo "Opening the Trekora Utility..."
    exec "$build_dir/app/trekora-utility" "$@"
fi

sim_options=(--throttle)
[ "${TREKORA_SIM_FAST:-}" = 1 ] && sim_options=()
sim_output=$(mktemp)
"$build_dir/sim/trekora-sim" "${sim_options[@]}" >"$sim_output" &
sim_pid=$!
stop_simulator() {
    kill -TERM "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -f "$sim_output"
}
trap stop_simulator EXIT
# Ctrl-C or a TERM sent to run.sh ends the window first, then (by the EXIT trap) the simulated
# receiver, so that nothing is left running. The window runs in the background for this: the shell
# acts on a signal only between commands, and a background command ignores Ctrl-C, so it is sent
# TERM whichever signal came.
window_pid=
stop_window_and_exit() {
    local status=$1
    if [ -n "$window_pid" ]; then
        kill -TERM "$window_pid" 2>/dev/null || true
        wait "$window_pid" 2>/dev/null || true
    fi
    exit "$status"
}
trap 'stop_window_and_exit 130' INT
trap 'stop_window_and_exit 143' TERM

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
echo "No receiver attached: opening the Trekora Utility with the simulated receiver on $TREKORA_PORT..."

"$build_dir/app/trekora-utility" "$@" &
window_pid=$!
wait "$window_pid"
