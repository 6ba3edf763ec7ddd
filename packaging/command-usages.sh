#!/bin/sh
# Writes the COMMANDS section of trekora-cli's man page for help2man's --include: every command
# that the program's --help lists, each with its own usage text (trekora-cli help COMMAND), so the
# page documents each option, exit status and JSON field in the program's own words.
# Usage: command-usages.sh PROGRAM
set -eu
program=$1
here=$(dirname "$0")
commands=$("$program" --help | awk '/^Commands:/ { listing = 1; next } listing && !NF { exit } listing { print $1 }')
[ -n "$commands" ] || { echo "command-usages.sh: $program --help lists no commands" >&2; exit 1; }
echo "[COMMANDS]"
for command in $commands; do
    [ "$command" = help ] && continue
    "$program" help "$command" | awk -f "$here/usage-to-man.awk"
done
