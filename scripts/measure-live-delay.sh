#!/usr/bin/env bash
# Measures how long after its end marker reaches the computer a program appears on the output of
# `taperix-cli scan -`. A tape of several programs (made by `taperix-cli encode`, 44.1 kHz 16-bit
# mono, with pauses between them) is written into the pipe at real-time speed by a paced writer,
# a slice every 10 ms as a sound card delivers it, as a WAV stream of unknown length like
# arecord's; a reader stamps each heading line as it arrives. Both clocks are the same monotonic
# one. Prints, for each program, the delay from the write of the slice holding its last sample to
# its heading line, then the largest.
#   scripts/measure-live-delay.sh [BUILD_DIR] [PROGRAMS] [-- SCAN_OPTIONS...]
# BUILD_DIR holds a built taperix-cli (default: build); PROGRAMS default 4. SCAN_OPTIONS go to
# the scan (e.g. --json, or --raw 44100,s16,1 with RAW=1 in the environment for raw samples).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
programs=${2:-4}
shift $(( $# > 2 ? 2 : $# ))
[[ ${1:-} == -- ]] && shift
scan_options=("$@")
cli=$PWD/$build/cli/taperix-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tape: each program 1 to PROGRAMS, then two seconds of silence; one second before the first.
parts=("$work/start.wav")
sox -n -r 44100 -b 16 -c 1 "$work/start.wav" trim 0 1
sox -n -r 44100 -b 16 -c 1 "$work/pause.wav" trim 0 2
for n in $(seq 1 "$programs"); do
  printf 'P%d\n"LIVE" %d + %d = HLT GOTO0\n' $(( (n - 1) % 10 )) "$n" "$n" >"$work/p$n.txt"
  "$cli" encode --rate 44100 --bits 16 --tables Daten "$work/p$n.txt" "$work/p$n.wav"
  parts+=("$work/p$n.wav" "$work/pause.wav")
done
sox "${parts[@]}" "$work/tape.wav"
# Where each program's data ends, in samples, as the scan of the file finds it.
"$cli" scan --json --tables Daten "$work/tape.wav" |
  python3 -c 'import json, sys; print(" ".join(str(p["end_sample"]) for p in json.load(sys.stdin)["programs"]))' \
  >"$work/ends"

cat >"$work/writer.py" <<'PY'
# Writes the tape's samples to standard output at real-time speed, a 10 ms slice at a time, after
# a WAV header that does not know the length (data size 0xFFFFFFFF, as arecord writes into a
# pipe); notes when the slice holding each program's last sample was written.
import os, struct, sys, time, wave
tape, ends_file, written_file = sys.argv[1:4]
ends = [int(e) for e in open(ends_file).read().split()]
raw = os.environ.get("RAW") == "1"
with wave.open(tape) as w:
    rate, frames = w.getframerate(), w.readframes(w.getnframes())
out = sys.stdout.buffer
if not raw:
    out.write(b"RIFF" + struct.pack("<I", 0xFFFFFFFF) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) +
              b"data" + struct.pack("<I", 0xFFFFFFFF))
    out.flush()
slice_frames = rate // 100
start = time.monotonic()
notes = []
next_end = 0
for first in range(0, len(frames) // 2, slice_frames):
    last = min(first + slice_frames, len(frames) // 2)
    # The slice is there once its last sample has been played.
    due = start + last / rate
    delay = due - time.monotonic()
    if delay > 0:
        time.sleep(delay)
    out.write(frames[2 * first:2 * last])
    out.flush()
    now = time.monotonic()
    while next_end < len(ends) and ends[next_end] < last:
        notes.append(now)
        next_end += 1
with open(written_file, "w") as f:
    f.write(" ".join(repr(t) for t in notes))
PY
cat >"$work/stamp.py" <<'PY'
# Notes the time each program's first line arrives (a heading, or a JSON line).
import sys, time
stamps = []
for line in sys.stdin:
    if line.startswith("Program ") or line.startswith('{"file":"-"'):
        stamps.append(time.monotonic())
with open(sys.argv[1], "w") as f:
    f.write(" ".join(repr(t) for t in stamps))
PY

python3 "$work/writer.py" "$work/tape.wav" "$work/ends" "$work/written" |
  "$cli" scan --tables Daten "${scan_options[@]}" - | python3 "$work/stamp.py" "$work/seen" || true

python3 - "$work/written" "$work/seen" <<'PY'
import sys
written = [float(t) for t in open(sys.argv[1]).read().split()]
seen = [float(t) for t in open(sys.argv[2]).read().split()]
if len(seen) != len(written):
    print(f"{len(written)} programs written, {len(seen)} shown")
delays = [s - w for w, s in zip(written, seen)]
for n, d in enumerate(delays, 1):
    print(f"program {n}: shown {d * 1000:.0f} ms after its last sample was written")
if delays:
    print(f"largest delay: {max(delays) * 1000:.0f} ms")
sys.exit(0 if delays and len(seen) == len(written) and max(delays) < 1.0 else 1)
PY
