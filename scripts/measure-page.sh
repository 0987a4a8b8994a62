#!/usr/bin/env bash
# Times the page's scan in headless Chromium beside `taperix-cli scan` on the same files: an hour
# of 44.1 kHz 16-bit stereo WAV (a program in each minute among hiss), the same hour as MP3 and
# as FLAC, each opened through the page's file chooser and by its address (?recording=). Prints
# a table of wall time and peak memory.
#   scripts/measure-page.sh [BUILD_DIR] [MINUTES] [RUNS]
# BUILD_DIR holds a built taperix-cli, taperix_long_tape and taperix_convert_recording (default:
# build); the page must have been built by scripts/build-web.sh into build-web/site, and
# tests/web/node_modules installed (npm ci there). MINUTES of tape, default 60; RUNS of each tool
# on each file, default 3.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
minutes=${2:-60}
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=(tape.wav tape.mp3 tape.flac)
"$build/bench/taperix_long_tape" "$work/tape.wav" "$minutes" 1
"$build/tests/web/taperix_convert_recording" "$work/tape.wav" "$work/tape.mp3"
"$build/tests/web/taperix_convert_recording" "$work/tape.wav" "$work/tape.flac"

# Wall time and peak memory from /usr/bin/time -v's report.
figures() {
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = (n == 3 ? t[1] * 3600 + t[2] * 60 + t[3] : t[1] * 60 + t[2]) }
    /Maximum resident/ { rss = $2 / 1024 }
    END { printf "%.2f %.1f\n", wall, rss }' "$1"
}

# Each tool runs RUNS times on each file, taking turns; the table gives the median wall time and
# the highest peak memory.
declare -A cli_walls cli_rss cli_programs
for ((run = 0; run < runs; ++run)); do
  for file in "${files[@]}"; do
    /usr/bin/time -v -o "$work/$file.time" "$build/cli/taperix-cli" scan --jobs 1 --json \
      --tables Daten "$work/$file" >"$work/$file.json" || true
    read -r wall rss < <(figures "$work/$file.time")
    cli_walls[$file]+="$wall "
    cli_rss[$file]=$(awk -v a="$rss" -v b="${cli_rss[$file]:-0}" 'BEGIN { print (a > b ? a : b) }')
    cli_programs[$file]=$(node -e \
      'console.log(JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).programs.length)' \
      "$work/$file.json")
  done
  NODE_PATH=tests/web/node_modules node bench/web/page_scan.js build-web/site \
    "${files[@]/#/$work/}" >>"$work/page.jsonl"
done

echo "| recording | opened by | taperix-cli scan --json: wall | its peak memory | programs | page: wall | tab's peak memory (private) | programs | read as | page / CLI |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for file in "${files[@]}"; do
  for how in chooser url; do
    node -e '
      const [file, how, size, cliWalls, cliRss, cliPrograms, pageLines] = process.argv.slice(1);
      const median = (values) => {
        const sorted = [...values].sort((a, b) => a - b);
        const middle = sorted.length >> 1;
        return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
      };
      const runs = pageLines.trim().split("\n").map((line) => JSON.parse(line))
        .filter((r) => r.recording === file && r.how === how);
      const cli = median(cliWalls.trim().split(" ").map(Number));
      const page = median(runs.map((r) => r.seconds));
      const most = (key) => Math.max(...runs.map((r) => r[key]));
      const all = (key) => [...new Set(runs.map((r) => r[key]))].join(", ");
      const way = how === "url" ? "?recording=" : "file chooser";
      console.log(`| ${file} (${(size / 1e6).toFixed(0)} MB) | ${way} | ${cli.toFixed(2)} s | ${Number(cliRss).toFixed(1)} MiB | ` +
        `${cliPrograms} | ${page.toFixed(2)} s | ${most("tab_rss_mib").toFixed(1)} MiB (${most("tab_private_mib").toFixed(1)} MiB) | ` +
        `${all("programs")} | ${all("reading")} | ${(page / cli).toFixed(2)}× |`);' \
      "$file" "$how" "$(stat -c %s "$work/$file")" "${cli_walls[$file]}" "${cli_rss[$file]}" \
      "${cli_programs[$file]}" "$(cat "$work/page.jsonl")"
  done
done
