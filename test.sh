#!/usr/bin/env bash
# Installs what is missing, checks the sources' layout, builds, and runs every test headless:
# once in a normal build, once with AddressSanitizer and UndefinedBehaviorSanitizer; then installs
# into a scratch folder, validates what was installed and makes the Debian package; parses the
# Windows and macOS workflow; last, when clang is there, runs each fuzz target for a bounded time.
#   ./test.sh            compiler warnings and layout differences are printed
#   ./test.sh --werror   they fail the run (continuous integration)
#   ./test.sh --quick    only the normal build and its tests, for a contributor's quick check;
#                        combines with --werror
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

strict=0
quick=0
for argument in "$@"; do
    case "$argument" in
        --werror) strict=1 ;;
        --quick) quick=1 ;;
        *) echo "Usage: ./test.sh [--werror] [--quick]" >&2; exit 2 ;;
    esac
done
warnings=(-DTREKORA_WERROR=$([ "$strict" = 1 ] && echo ON || echo OFF))

scripts/install-deps.sh --test

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp

if [ "$quick" = 0 ]; then
    echo "== Layout of the sources (.clang-format)"
    scripts/check-format.sh || [ "$strict" = 0 ]
fi

echo "== Normal build"
scripts/build.sh build-tests -DTREKORA_BUILD_TESTS=ON "${warnings[@]}"
(cd build-tests && ctest --output-on-failure --parallel "$(nproc)")
if [ "$quick" = 1 ]; then
    echo "== Quick run done: the install check, the sanitizer build and the fuzzing were left out"
    exit 0
fi

echo "== Installed tree and Debian package"
scripts/check-install.sh build-tests

echo "== Windows and macOS workflow"
scripts/check-workflows.sh

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
scripts/build.sh build-sanitize -DTREKORA_BUILD_TESTS=ON -DTREKORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "${warnings[@]}"
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)")

echo "== Fuzzing (libFuzzer, each target for 15 s)"
scripts/fuzz.sh build-fuzz 15 "${warnings[@]}"
