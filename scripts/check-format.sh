#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says; prints what differs.
# scripts/check-format.sh --fix rewrites the files instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-format.sh: clang-format is not installed (scripts/install-deps.sh --test installs it)" >&2
    exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find app bench cli common device flashengine fuzz loader pocketquery sim tests \
                              -name '*.cpp' -o -name '*.h')
fi
case "${1:-}" in
    "") clang-format --dry-run --Werror "${files[@]}" ;;
    --fix) clang-format -i "${files[@]}" ;;
    *) echo "Usage: scripts/check-format.sh [--fix]" >&2; exit 2 ;;
esac
