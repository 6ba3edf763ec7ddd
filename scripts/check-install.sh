#!/usr/bin/env bash
# Installs a build into a scratch folder, checks that every file is there, validates the desktop
# entry and the AppStream metainfo, and makes the Debian package: scripts/check-install.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cmake --install "$build_dir" --prefix "$stage/usr" >/dev/null

expected=(
    usr/bin/trekora-utility
    usr/bin/trekora-cli
    usr/bin/trekora-sim
    usr/share/applications/org.trekora.Utility.desktop
    usr/share/metainfo/org.trekora.Utility.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/org.trekora.Utility.svg
    usr/share/man/man1/trekora-cli.1
    usr/share/man/man1/trekora-sim.1
    usr/lib/udev/rules.d/60-trekora-receiver.rules
)
missing=0
for file in "${expected[@]}"; do
    if [ ! -s "$stage/$file" ]; then
        echo "not installed: $file" >&2
        missing=1
    fi
done
[ "$missing" = 0 ]

desktop-file-validate "$stage/usr/share/applications/org.trekora.Utility.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/org.trekora.Utility.metainfo.xml"

(cd "$build_dir" && cpack -G DEB >/dev/null)
package=$(ls "$build_dir"/trekora-utility_*.deb)
# Read the whole control text first: grep -q stops reading early, and under pipefail the
# writer's broken pipe would fail the check.
control=$(dpkg-deb --info "$package")
if ! grep -q 'Depends: .*libqt6serialport6' <<<"$control"; then
    echo "package does not depend on libqt6serialport6: $(basename "$package")" >&2
    exit 1
fi
echo "installed tree, desktop entry and metainfo valid; package $(basename "$package")"
