#!/usr/bin/env bash
# Times the page's scan in headless Chromium beside `taperix-cli scan` on the same files: an hour
# of 44.1 kHz 16-bit stereo WAV (a program in each minute among hiss) and the first ten minutes of
# it as an MP3. Prints a table of wall time and peak memory.
#   scripts/measure-page.sh [BUILD_DIR] [MINUTES]
# BUILD_DIR holds a built taperix-cli, taperix_long_tape and taperix_convert_recording (default:
# build); the page must have been built by scripts/build-web.sh into build-web/site, and
# tests/web/node_modules installed (npm ci there). MINUTES of tape, default 60.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
minutes=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/taperix_long_tape" "$work/tape.wav" "$minutes" 1
sox "$work/tape.wav" "$work/ten.wav" trim 0 600
"$build/tests/web/taperix_convert_recording" "$work/ten.wav" "$work/ten.mp3"
rm "$work/ten.wav"

# Wall time and peak memory from /usr/bin/time -v's report.
figures() {
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = (n == 3 ? t[1] * 3600 + t[2] * 60 + t[3] : t[1] * 60 + t[2]) }
    /Maximum resident/ { rss = $2 / 1024 }
    END { printf "%.2f %.1f\n", wall, rss }' "$1"
}

declare -A cli_wall cli_rss cli_programs
for file in tape.wav ten.mp3; do
  /usr/bin/time -v -o "$work/$file.time" "$build/cli/taperix-cli" scan --jobs 1 --json \
    --tables Daten "$work/$file" >"$work/$file.json" || true
  read -r cli_wall[$file] cli_rss[$file] < <(figures "$work/$file.time")
  cli_programs[$file]=$(node -e \
    'console.log(JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).programs.length)' \
    "$work/$file.json")
done

NODE_PATH=tests/web/node_modules node bench/web/page_scan.js build-web/site \
  "$work/tape.wav" "$work/ten.mp3" >"$work/page.jsonl"

echo "| recording | taperix-cli scan --json: wall | its peak memory | programs | page: wall | tab's peak memory (private) | programs | page / CLI |"
echo "|---|---|---|---|---|---|---|---|"
while read -r line; do
  file=$(node -e 'console.log(JSON.parse(process.argv[1]).recording)' "$line")
  node -e '
    const r = JSON.parse(process.argv[1]);
    const [wall, rss, programs] = process.argv.slice(2).map(Number);
    console.log(`| ${r.recording} | ${wall.toFixed(2)} s | ${rss.toFixed(1)} MiB | ${programs} | ` +
      `${r.seconds.toFixed(2)} s | ${r.tab_rss_mib.toFixed(1)} MiB (${r.tab_private_mib.toFixed(1)} MiB) | ` +
      `${r.programs} | ${(r.seconds / wall).toFixed(2)}× |`);' \
    "$line" "${cli_wall[$file]}" "${cli_rss[$file]}" "${cli_programs[$file]}"
done <"$work/page.jsonl"
