#!/bin/sh
# Runs every benchmark in $BUILD/bench-bin, shows what each prints, and ends
# with one table of the RESULT lines they printed (see bench/README.md).
set -u
BUILD=${BUILD:-build}
results=$(mktemp)
out=$(mktemp)
work=$(mktemp -d)
xvfb_pid=""
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; rm -rf "$results" "$out" "$work"' EXIT
die() { echo "bench: $*" >&2; exit 1; }

# The start-up is measured on a display, as a user waits for it: without
# one, a virtual display for the run.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    . "$(dirname "$0")/xvfb-window.sh"
    start_xvfb 90 1400 800 96
fi
for b in "$BUILD"/bench-bin/*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    # The figures go to the terminal as they come; RESULT lines are kept.
    "$b" 2>&1 | tee "$out"
    grep '^RESULT ' "$out" >>"$results"
done
echo
echo "== Summary"
if [ ! -s "$results" ]; then
    echo "(no benchmark printed a RESULT line)"
    exit 0
fi
{
    echo "job|figure|aim|met"
    sed 's/^RESULT //' "$results"
} | awk -F'|' '
    { for (i = 1; i <= 4; i++) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
    END {
        for (r = 1; r <= NR; r++) {
            line = ""
            for (i = 1; i <= 4; i++) line = line sprintf("%-" w[i] "s", cell[r, i]) (i < 4 ? " | " : "")
            print line
            if (r == 1) { sep = ""; for (i = 1; i <= 4; i++) { s = sprintf("%" w[i] "s", ""); gsub(/ /, "-", s); sep = sep s (i < 4 ? "-+-" : "") } print sep }
        }
    }'
