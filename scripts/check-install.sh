#!/usr/bin/env bash
# Installs a build into a scratch folder, checks that every file is there, validates the desktop
# entry and the AppStream metainfo, checks that the desktop entry names the window class the
# running window reports (under Xvfb) and that the programs are hardened, and makes the Debian
# package and lints it:
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# How long the window may take to show itself under Xvfb.
window_timeout_tenths=100

cmake --build "$build_dir" --target trekora-utility trekora-cli trekora-sim man_pages package_changelog >/dev/null
DESTDIR=$stage cmake --install "$build_dir" --prefix /usr >/dev/null

# The udev rule goes where the system's udev reads rules, outside the prefix.
udev_rules_dir=$(sed -n 's/^TREKORA_UDEV_RULES_DIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
expected=(
    usr/bin/trekora-utility
    usr/bin/trekora-cli
    usr/bin/trekora-sim
    usr/share/applications/org.trekora.Utility.desktop
    usr/share/metainfo/org.trekora.Utility.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/org.trekora.Utility.svg
    usr/share/man/man1/trekora-utility.1.gz
    usr/share/man/man1/trekora-cli.1.gz
    usr/share/man/man1/trekora-sim.1.gz
    usr/share/doc/trekora-utility/copyright
    usr/share/doc/trekora-utility/changelog.gz
    "${udev_rules_dir#/}/60-trekora-receiver.rules"
)
missing=0
for file in "${expected[@]}"; do
    if [ ! -s "$stage/$file" ]; then
        echo "not installed: $file" >&2
        missing=1
    fi
done
[ "$missing" = 0 ]

# The man page of trekora-cli has its sections and no other (help2man makes a section of any line
# in brackets), and carries each command's own usage, with its options.
cli_page=$(zcat "$stage/usr/share/man/man1/trekora-cli.1.gz")
cli_sections=$(sed -n 's/^\.SH //p' <<<"$cli_page" | tr -d '"' | paste -sd,)
expected_sections="NAME,SYNOPSIS,DESCRIPTION,OPTIONS,COMMANDS,ENVIRONMENT,FILES,EXAMPLES,SEE ALSO"
if [ "$cli_sections" != "$expected_sections" ]; then
    echo "trekora-cli's man page has the sections $cli_sections, not $expected_sections" >&2
    exit 1
fi
for command in image info ports load; do
    if ! grep -q "^\.SS \"trekora\\\\-cli $command" <<<"$cli_page"; then
        echo "trekora-cli's man page has no section for its command $command" >&2
        exit 1
    fi
done

desktop_entry=$stage/usr/share/applications/org.trekora.Utility.desktop
metainfo=$stage/usr/share/metainfo/org.trekora.Utility.metainfo.xml
desktop-file-validate "$desktop_entry"
appstreamcli validate --no-net "$metainfo"

# One set of categories in the menu and in the software centre.
desktop_categories=$(sed -n 's/^Categories=//p' "$desktop_entry" | tr ';' '\n' | sed '/^$/d' | sort)
metainfo_categories=$(sed -n 's:.*<category>\(.*\)</category>.*:\1:p' "$metainfo" | sort)
if [ "$desktop_categories" != "$metainfo_categories" ]; then
    echo "categories differ: desktop entry $(echo $desktop_categories), metainfo $(echo $metainfo_categories)" >&2
    exit 1
fi

# The desktop ties a window to its entry by the class in the window's WM_CLASS. The window runs
# on X (test.sh asks Qt for its offscreen platform), with no receiver and its settings kept aside.
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
window_class=$(env -u QT_QPA_PLATFORM TREKORA_PORT=/nonexistent-trekora-port HOME="$stage/home" \
    XDG_CONFIG_HOME="$stage/home/.config" \
    xvfb-run -a "$root/scripts/window-class.sh" "$stage/usr/bin/trekora-utility" "$window_timeout_tenths")
if [ "$window_class" != "$startup_class" ]; then
    echo "the window reports the class '$window_class', the desktop entry's StartupWMClass is '$startup_class'" >&2
    exit 1
fi

# The hardening Debian asks of a package's programs, read from the installed files: position-
# independent, relocations read-only after start-up and bound at once, the stack protector in use.
# The fortified calls only hardening-check (devscripts) tells, where it is installed; it is asked
# for no control-flow protection, which Debian 12's compiler flags do not include either.
if grep -q '^TREKORA_HARDEN:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
    programs=(usr/bin/trekora-utility usr/bin/trekora-cli usr/bin/trekora-sim
              usr/libexec/trekora-utility/trekora-sheet-writer)
    for program in "${programs[@]}"; do
        # Whole texts first: grep -q stops reading early, which would fail readelf under pipefail.
        header=$(readelf -hW "$stage/$program")
        segments=$(readelf -lW "$stage/$program")
        dynamic=$(readelf -dW "$stage/$program")
        symbols=$(readelf -sW --dyn-syms "$stage/$program")
        lacks=()
        grep -q 'Type: *DYN' <<<"$header" || lacks+=(PIE)
        grep -q GNU_RELRO <<<"$segments" || lacks+=(RELRO)
        grep -Eq 'BIND_NOW|Flags:.* NOW' <<<"$dynamic" || lacks+=("immediate binding")
        grep -q __stack_chk_fail <<<"$symbols" || lacks+=("stack protector")
        if [ ${#lacks[@]} -gt 0 ]; then
            echo "$program is not hardened: no ${lacks[*]}" >&2
            exit 1
        fi
    done
    if command -v hardening-check >/dev/null 2>&1; then
        (cd "$stage" && hardening-check --quiet --nocfprotection "${programs[@]}")
        echo "programs hardened: PIE, full RELRO, stack protector, fortified calls (hardening-check)"
    else
        echo "programs hardened: PIE, full RELRO, stack protector (no hardening-check for the fortified calls)"
    fi
fi

# Debian's package and its lint: no errors; the warnings are shown.
if command -v dpkg-deb >/dev/null 2>&1; then
    (cd "$build_dir" && cpack -G DEB >/dev/null)
    package=$(ls "$build_dir"/trekora-utility_*.deb)
    # Read the whole control text first: grep -q stops reading early, and under pipefail the
    # writer's broken pipe would fail the check.
    control=$(dpkg-deb --info "$package")
    if ! grep -q 'Depends: .*libqt6serialport6' <<<"$control"; then
        echo "package does not depend on libqt6serialport6: $(basename "$package")" >&2
        exit 1
    fi
    lint=$(lintian --fail-on error "$package") || { echo "$lint" >&2; echo "lintian found errors" >&2; exit 1; }
    [ -z "$lint" ] || echo "$lint"
    echo "lintian: 0 errors, $(grep -c '^W: ' <<<"$lint" || true) warnings"
    echo "installed tree, desktop entry, metainfo and window class valid; package $(basename "$package")"
else
    echo "installed tree, desktop entry, metainfo and window class valid; no dpkg-deb here, no Debian package"
fi
