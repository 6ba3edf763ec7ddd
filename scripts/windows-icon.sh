#!/usr/bin/env bash
# Writes data/org.trekora.Utility.ico, the Windows program's icon, from data/org.trekora.Utility.png:
# the sizes Windows' shell and task bar ask for, 16 to 48 pixels as bitmaps and 256 as PNG. The
# .ico is kept in the repository, since a Windows build has no netpbm; run this again after a
# change to the PNG (the same PNG gives the same bytes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
png=$root/data/org.trekora.Utility.png
for size in 16 24 32 48 256; do
    pngtopam -alphapam "$png" | pamscale -quiet -xyfit "$size" "$size"
done | pamtowinicon -quiet >"$root/data/org.trekora.Utility.ico"
