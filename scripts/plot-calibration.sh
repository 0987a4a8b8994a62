#!/usr/bin/env bash
# Measures how well the scan's byte confidence says how often a byte is right, over recordings
# made through the air and in hiss (bench/air_table.cc), and draws it: docs/calibration.svg, the
# share of bytes right in each tenth of confidence against the bytes' mean confidence there, beside
# the diagonal a perfect confidence would follow. The SVG is written by awk, so that nothing
# beyond the build is needed.
#   scripts/plot-calibration.sh [BUILD_DIR] [RECORDINGS]
# BUILD_DIR holds a built taperix_air (default: build); RECORDINGS per condition (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
recordings=${2:-4}
data=$(mktemp)
trap 'rm -f "$data"' EXIT

"$build/bench/taperix_air" --recordings "$recordings" --calibration "$data"

awk -v recordings="$recordings" '
  BEGIN {
    w = 640; h = 520; left = 70; right = 30; top = 50; bottom = 60
    pw = w - left - right; ph = h - top - bottom
  }
  /^#/ { next }
  { n++; mean[n] = $5; share[n] = $4; bytes[n] = $2 }
  function x(v) { return left + v * pw }
  function y(v) { return top + (1 - v) * ph }
  END {
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" ", w, h
    printf "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"13\">\n", w, h
    printf "<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n", w, h
    printf "<text x=\"%d\" y=\"28\" text-anchor=\"middle\" font-size=\"15\">", w / 2
    printf "Confidence of the scan'\''s bytes against the share of them right</text>\n"
    for (i = 0; i <= 10; i++) {
      v = i / 10
      printf "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", x(v), y(0), x(v), y(1)
      printf "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", x(0), y(v), x(1), y(v)
      printf "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%.1f</text>\n", x(v), y(0) + 18, v
      printf "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.1f</text>\n", x(0) - 6, y(v) + 4, v
    }
    printf "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"black\"/>\n", left, top, pw, ph
    printf "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">confidence (mean of the bytes in each tenth)</text>\n", x(0.5), h - 18
    printf "<text transform=\"translate(20 %.1f) rotate(-90)\" text-anchor=\"middle\">share of the bytes right</text>\n", y(0.5)
    printf "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\" stroke-dasharray=\"6 4\"/>\n", x(0), y(0), x(1), y(1)
    path = ""
    for (i = 1; i <= n; i++) path = path sprintf("%s%.1f,%.1f", i == 1 ? "M" : " L", x(mean[i]), y(share[i]))
    printf "<path d=\"%s\" fill=\"none\" stroke=\"#1f6fb4\" stroke-width=\"2\"/>\n", path
    for (i = 1; i <= n; i++) {
      printf "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"#1f6fb4\"/>\n", x(mean[i]), y(share[i])
      printf "<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\" fill=\"#555\">%d</text>\n", x(mean[i]) + 6, y(share[i]) + 14, bytes[i]
    }
    printf "<text x=\"%.1f\" y=\"%.1f\" font-size=\"12\">dashed: confidence = share right; ", x(0.03), y(0.96)
    printf "numbers: bytes in the tenth</text>\n"
    printf "<text x=\"%.1f\" y=\"%.1f\" font-size=\"12\">%d recordings of each condition of the air table</text>\n", x(0.03), y(0.91), recordings
    print "</svg>"
  }' "$data" >docs/calibration.svg
echo "docs/calibration.svg written"
