#!/usr/bin/env bash
# Installs what is missing, builds, and opens the Trekora Utility.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/install-deps.sh
scripts/build.sh build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display to open the window on: try 'xvfb-run ./run.sh', or the command line: build/cli/trekora-cli --help" >&2
    exit 1
fi

exec build/app/trekora-utility "$@"
