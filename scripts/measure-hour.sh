#!/usr/bin/env bash
# Times a whole run of `taperix-cli scan` (--text and --json) on an hour of tape (44.1 kHz, 16-bit
# stereo, a program in each minute among hiss) beside minimodem, the general FSK decoder a user
# would otherwise try, on the same signal; prints a table of wall and CPU time and peak memory.
#   scripts/measure-hour.sh [BUILD_DIR] [MINUTES] [PER_MINUTE]
# BUILD_DIR holds a built taperix-cli and taperix_long_tape (default: build); MINUTES default 60;
# PER_MINUTE programs in each minute, 1 (default) to 4.
# minimodem reads one channel only: it gets the left channel, as sox cuts it out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
minutes=${2:-60}
per_minute=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/taperix_long_tape" "$work/tape.wav" "$minutes" "$per_minute"
sox "$work/tape.wav" "$work/left.wav" remix 1

# One line of figures from /usr/bin/time -v's report.
figures() {
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = (n == 3 ? t[1] * 3600 + t[2] * 60 + t[3] : t[1] * 60 + t[2]) }
    /User time/ { user = $2 } /System time/ { sys = $2 } /Maximum resident/ { rss = $2 / 1024 }
    END { printf "| %.2f s | %.2f s | %.2f s | %.1f MiB |", wall, user, sys, rss }' "$1"
}

status=0
/usr/bin/time -v -o "$work/scan.time" "$build/cli/taperix-cli" scan --jobs 1 --text "$work/tape.wav" \
  >"$work/scan.txt" || status=$?
/usr/bin/time -v -o "$work/json.time" "$build/cli/taperix-cli" scan --jobs 1 --json "$work/tape.wav" \
  >/dev/null || true
/usr/bin/time -v -o "$work/minimodem.time" minimodem --rx -q -f "$work/left.wav" \
  --mark 2400 --space 1200 --stopbits 2 300 >"$work/minimodem.txt" 2>/dev/null || true

programs=$(grep -c '^Program ' "$work/scan.txt" || true)
not_ok=$(grep '^Program ' "$work/scan.txt" | awk -F', ' '{ sum += $NF + 0 } END { print sum + 0 }')
echo "$minutes minutes of tape; taperix-cli scan found $programs programs, $not_ok bytes not ok (exit $status)"
echo
echo "| command | wall | user | system | peak memory |"
echo "|---|---|---|---|---|"
echo "| taperix-cli scan --jobs 1 --text $(figures "$work/scan.time")"
echo "| taperix-cli scan --jobs 1 --json $(figures "$work/json.time")"
echo "| minimodem --rx (left channel) $(figures "$work/minimodem.time")"
