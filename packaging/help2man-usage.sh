#!/bin/sh
# Runs PROGRAM with the options help2man asks for. help2man takes only "or:" lines as further forms
# of a usage block, so the lines aligned under "Usage: " that continue it get that prefix here.
program=$1
shift
"$program" "$@" | sed 's/^       \([^ ]\)/   or: \1/'
