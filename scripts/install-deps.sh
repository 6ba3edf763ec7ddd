#!/usr/bin/env bash
# Installs the packages the Trekora Utility needs, with the system's package manager (apt, dnf or
# pacman):
#   scripts/install-deps.sh          what building and running need (run.sh)
#   scripts/install-deps.sh --test   that, and what the tests, the install checks, the fuzzing and
#                                    the screenshot need (test.sh)
# Idempotent: does nothing when everything is present.
set -euo pipefail

with_tests=0
case "${1:-}" in
    "") ;;
    --test) with_tests=1 ;;
    *) echo "Usage: scripts/install-deps.sh [--test]" >&2; exit 2 ;;
esac

if command -v apt-get >/dev/null 2>&1; then
    manager=apt
elif command -v dnf >/dev/null 2>&1; then
    manager=dnf
elif command -v pacman >/dev/null 2>&1; then
    manager=pacman
else
    echo "install-deps.sh: no apt-get, dnf or pacman here; install by hand: a C++17 compiler, CMake," \
        "Qt 6 (Core, Widgets, SerialPort, LinguistTools), expat and QuaZip for Qt 6" >&2
    exit 1
fi

# Each manager's names, in the same order: the tool chain, Qt (with Linguist and Qt's own
# translations), the libraries, a display for the
# window without a screen (xvfb-run); then the test tools: man pages, the desktop and AppStream
# validators, the Debian package and its lint, the workflow's YAML parser, X window properties,
# the screenshot's window manager, grab and conversion, clang with libFuzzer, clang-format, the
# sanitizers' run-time libraries where GCC does not bring them (Fedora), and the PDF text
# extraction that reads the field sheet back.
case "$manager" in
    apt)
        run_packages=(build-essential cmake ninja-build ccache pkg-config
                      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
                      qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
                      libexpat1-dev libquazip1-qt6-dev xvfb xauth)
        test_packages=(help2man desktop-file-utils appstream file dpkg-dev lintian python3-yaml
                       x11-utils x11-apps netpbm openbox clang clang-format libclang-rt-dev
                       poppler-utils)
        ;;
    dnf)
        run_packages=(gcc-c++ make cmake ninja-build ccache pkgconf-pkg-config
                      qt6-qtbase-devel qt6-qtserialport-devel libglvnd-devel
                      qt6-qttools-devel qt6-linguist qt6-qttranslations
                      expat-devel quazip-qt6-devel xorg-x11-server-Xvfb xorg-x11-xauth)
        test_packages=(help2man desktop-file-utils appstream file python3-pyyaml
                       xprop xwininfo xwd netpbm-progs openbox clang clang-tools-extra compiler-rt
                       libasan libubsan poppler-utils)
        ;;
    pacman)
        run_packages=(base-devel cmake ninja ccache pkgconf
                      qt6-base qt6-serialport qt6-tools qt6-translations
                      expat quazip-qt6 xorg-server-xvfb xorg-xauth)
        test_packages=(help2man desktop-file-utils appstream file python-yaml
                       xorg-xprop xorg-xwininfo xorg-xwd netpbm openbox clang compiler-rt
                       poppler)
        ;;
esac
packages=("${run_packages[@]}")
[ "$with_tests" = 1 ] && packages+=("${test_packages[@]}")

# Which are installed, in one query: run.sh calls this on every start.
declare -A installed=()
case "$manager" in
    apt)
        while read -r package status; do
            [ "$status" = "install ok installed" ] && installed[$package]=1
        done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
        ;;
    dnf)
        while read -r package; do
            installed[$package]=1
        done < <(rpm -q --qf '%{NAME}\n' "${packages[@]}" 2>/dev/null | grep -v ' ' || true)
        ;;
    pacman)
        while read -r package _; do
            installed[$package]=1
        done < <(pacman -Q "${packages[@]}" 2>/dev/null || true)
        ;;
esac
missing=()
for package in "${packages[@]}"; do
    [ -n "${installed[$package]:-}" ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
case "$manager" in
    apt)
        export DEBIAN_FRONTEND=noninteractive
        "${sudo_cmd[@]}" apt-get update -qq
        "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
        ;;
    dnf)
        "${sudo_cmd[@]}" dnf install -y "${missing[@]}"
        ;;
    pacman)
        # -y reads the package lists first: on a fresh system they are absent or stale, and a
        # package named from stale lists may be gone from the mirror.
        "${sudo_cmd[@]}" pacman -Sy --needed --noconfirm "${missing[@]}"
        ;;
esac
