#!/usr/bin/env bash
# Makes the README's pictures again: the window with its frame under Xvfb and a small window
# manager (openbox), on the simulated receiver with a Pocket Query chosen, once the Handy Info panel
# shows the receiver's versions. docs/screenshot.png in the default light colours,
# docs/screenshot-dark.png under a desktop's dark colour scheme (a KDE one, which Qt reads itself),
# docs/screenshot-de.png in German, and docs/screenshot-caches.png with a Pocket Query of caches
# around Zürich and a home point, showing the table and the map. The screen is grabbed from
# outside with xwd and cut to the window's frame.
# scripts/screenshot.sh [BUILD_DIR]   (default: build-screenshot)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
docs=$root/docs
# How long the simulator may take to offer its device, and the window to show the receiver.
start_timeout_tenths=50
probe_timeout_tenths=100

# First the build, then the same script again inside xvfb-run for the simulator, window and grab.
if [ "${1:-}" != --inside-xvfb ]; then
    build_dir=${1:-$root/build-screenshot}
    "$root/scripts/install-deps.sh" --test
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        launcher=()
        command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        cmake -S "$root" -B "$build_dir" -DTREKORA_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
    fi
    cmake --build "$build_dir" --parallel "$(nproc)" --target trekora-utility trekora-sim >/dev/null
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside-xvfb "$build_dir"
fi
build_dir=$2

scratch=$(mktemp -d)
pids=()
# The window first, so that it lets go of the simulator's port before the simulator stops.
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        if kill -TERM "${pids[i]}" 2>/dev/null; then
            # Ended by the signal, the program reports it: not a failure of this script.
            wait "${pids[i]}" 2>/dev/null || true
        fi
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Waits until FILE holds PATTERN, a tenth of a second at a time.
wait_for_line() {
    local file=$1 pattern=$2 tenths=$3
    for _ in $(seq "$tenths"); do
        grep -q -- "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "screenshot.sh: gave up waiting for '$pattern' in $file" >&2
    return 1
}

openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)

"$build_dir/sim/trekora-sim" >"$scratch/sim.out" &
pids+=($!)
wait_for_line "$scratch/sim.out" . "$start_timeout_tenths"
port=$(head -n 1 "$scratch/sim.out")

# A Pocket Query to show in the file box: only its name is read until Download.
query="$scratch/12345678 Weekend in the hills.gpx"
printf '<?xml version="1.0"?>\n<gpx version="1.0"/>\n' >"$query"

# A Pocket Query of 260 caches around Zürich, the same each time (a fixed seed), for the table and
# the map.
caches_query="$scratch/23456789 Around Zurich.gpx"
python3 - "$caches_query" <<'QUERY'
import random
import sys

random.seed(7)
types = (["Traditional Cache"] * 11 + ["Multi-cache"] * 3 + ["Unknown Cache"] * 3
         + ["Letterbox Hybrid", "Earthcache", "Event Cache", "Wherigo Cache"])
containers = ["Micro", "Small", "Regular", "Large", "Other", "Not chosen", "Virtual"]
words = ("Bridge Mill Forest Lookout Spring Chapel Shore Oak Tower Footbridge Grotto Slope Brook "
         "Rest Rock Linden").split()
with open(sys.argv[1], "w", encoding="utf-8") as out:
    out.write('<?xml version="1.0" encoding="utf-8"?>\n'
              '<gpx version="1.0" creator="Groundspeak Pocket Query" '
              'xmlns="http://www.topografix.com/GPX/1/0">\n'
              '  <name>Around Zurich</name>\n  <time>2026-12-12T10:05:22Z</time>\n')
    for i in range(260):
        name = f"{random.choice(words)} {random.choice(words).lower()} {i + 1}"
        cache_type = random.choice(types)
        out.write(
            f'  <wpt lat="{47.37 + random.gauss(0, 0.05):.6f}" '
            f'lon="{8.54 + random.gauss(0, 0.08):.6f}">\n'
            f'    <name>GC{0x4A000 + i * 37:X}</name>\n    <type>Geocache|{cache_type}</type>\n'
            f'    <groundspeak:cache id="{1000 + i}" available="{random.random() > 0.08}" '
            f'archived="{random.random() < 0.03}" '
            'xmlns:groundspeak="http://www.groundspeak.com/cache/1/0">\n'
            f'      <groundspeak:name>{name}</groundspeak:name>\n'
            f'      <groundspeak:type>{cache_type}</groundspeak:type>\n'
            f'      <groundspeak:container>{random.choice(containers)}</groundspeak:container>\n'
            f'      <groundspeak:difficulty>{random.choice([1, 1.5, 2, 2.5, 3, 4, 5])}'
            '</groundspeak:difficulty>\n'
            f'      <groundspeak:terrain>{random.choice([1, 1.5, 2, 2.5, 3, 4, 5])}'
            '</groundspeak:terrain>\n'
            '    </groundspeak:cache>\n  </wpt>\n')
    out.write("</gpx>\n")
QUERY
mkdir -p "$scratch/caches/Trekora"
printf '[home]\nlatitude=47.3769\nlongitude=8.5417\n' >"$scratch/caches/Trekora/Trekora Utility.conf"

# A dark colour scheme as KDE's settings give it; Qt's own KDE theme reads the file.
mkdir -p "$scratch/dark"
cat >"$scratch/dark/kdeglobals" <<'SCHEME'
[KDE]
widgetStyle=Fusion

[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=35,38,41
ForegroundNormal=239,240,241

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=239,240,241

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
SCHEME

# The frame the window manager put around the window: its ancestor just below the root window.
field() { awk -v key="$1" -F: '$1 ~ key { sub(/^ +/, "", $2); split($2, words, " "); print words[1] }'; }

# shoot NAME SETTINGS_DIR [VARIABLE=VALUE...]: starts the window with its own settings folder
# (no remembered geometry or folder shows) and the variables given, waits until the receiver's
# trace tells that the versions have been read, grabs its frame into docs/NAME and ends it.
shoot() {
    local name=$1 settings=$2 query=${QUERY_FILE:-$query}
    shift 2
    local log=$scratch/$name.log
    env "$@" XDG_CONFIG_HOME="$settings" TREKORA_PORT="$port" \
        QT_LOGGING_RULES="trekora.device.debug=true" \
        "$build_dir/app/trekora-utility" "$query" 2>"$log" &
    local window=$!
    wait_for_line "$log" "database version: result" "$probe_timeout_tenths"
    # Time for the panel to be painted with what the worker reported.
    sleep 1
    local frame tree parent placed x y width height
    frame=$(xwininfo -name "Trekora Utility" | awk '/Window id:/ { print $4 }')
    for _ in 1 2 3 4 5 6; do
        tree=$(xwininfo -id "$frame" -children)
        parent=$(field "Parent window id" <<<"$tree")
        [ "$parent" = "$(field "Root window id" <<<"$tree")" ] && break
        frame=$parent
    done
    placed=$(xwininfo -id "$frame")
    x=$(field "Absolute upper-left X" <<<"$placed")
    y=$(field "Absolute upper-left Y" <<<"$placed")
    width=$(field "Width" <<<"$placed")
    height=$(field "Height" <<<"$placed")
    mkdir -p "$docs"
    xwd -silent -root >"$scratch/screen.xwd"
    xwdtopnm -quiet "$scratch/screen.xwd" \
        | pnmcut -left "$x" -top "$y" -width "$width" -height "$height" \
        | pnmtopng -compression 9 >"$docs/$name"
    echo "wrote $docs/$name ($(stat -c %s "$docs/$name") bytes)"
    kill -TERM "$window"
    wait "$window" 2>/dev/null || true
}

mkdir -p "$scratch/light" "$scratch/german"
shoot screenshot.png "$scratch/light" LANGUAGE=en LANG=C.UTF-8
shoot screenshot-dark.png "$scratch/dark" LANGUAGE=en LANG=C.UTF-8 XDG_CURRENT_DESKTOP=KDE \
    KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true
shoot screenshot-de.png "$scratch/german" LANGUAGE=de LANG=de_DE.UTF-8
QUERY_FILE=$caches_query shoot screenshot-caches.png "$scratch/caches" LANGUAGE=en LANG=C.UTF-8
