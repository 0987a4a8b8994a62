#!/usr/bin/env bash
# Measures the scan's bit error rate in white noise and draws it beside the bound of the best
# one-bit-at-a-time receiver without knowledge of the tones' phase: docs/ber.png.
#   scripts/plot-ber.sh [BUILD_DIR] [BITS]
# BUILD_DIR holds a built taperix_ber (default: build-release); BITS per point (default 400000).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
bits=${2:-400000}
data=$(mktemp)
trap 'rm -f "$data"' EXIT

"$build/bench/taperix_ber" --bits "$bits" --data "$data"

gnuplot <<GNUPLOT
set terminal pngcairo size 800,560 font "sans,11"
set output "docs/ber.png"
set title "Bit error rate of the scan's data bits in white Gaussian noise"
set xlabel "Eb/N0 (dB)"
set ylabel "bit error rate"
set logscale y
set format y "10^{%L}"
set yrange [1e-7:0.2]
set xrange [6:16]
set grid
set key bottom left
bound(x) = 0.5 * exp(-10**(x / 10.0) / 2)
plot bound(x) with lines lw 2 lc rgb "black" title "bound 1/2 exp(-Eb/2N0)", \
     "$data" using 1:(\$3 > 0 ? \$3 : 1/0) with linespoints lw 2 pt 7 title "scan at 11025 Hz", \
     "$data" using 1:(\$4 > 0 ? \$4 : 1/0) with linespoints lw 2 pt 5 title "scan at 44100 Hz", \
     "$data" using 1:(\$5 > 0 ? \$5 : 1/0) with linespoints lw 1 dt 2 pt 6 lc 1 \
       title "11025 Hz, frames read only", \
     "$data" using 1:(\$6 > 0 ? \$6 : 1/0) with linespoints lw 1 dt 2 pt 4 lc 2 \
       title "44100 Hz, frames read only"
GNUPLOT
echo "docs/ber.png written"
