#!/usr/bin/env bash
# Runs every fuzz target for a short while from freshly generated seeds: they must build, start
# and find nothing. Called by `./test --sanitize`; can be run on its own after such a build.
#   scripts/fuzz-smoke.sh BUILD_DIR
# Environment:
#   TAPERIX_FUZZ_SECONDS  how long each target runs (default 30; the six targets run a core each at a
#                         time, under two minutes on two cores)
#   TAPERIX_FUZZ_WORK     where the corpora, logs and any crashing inputs go
#                         (default BUILD_DIR/fuzz-work; the corpora grow from run to run)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: scripts/fuzz-smoke.sh BUILD_DIR}
seconds=${TAPERIX_FUZZ_SECONDS:-30}
work=${TAPERIX_FUZZ_WORK:-$build/fuzz-work}
targets=(wave_header token_file analyse audio_file tape_scan tokenizer)

for target in "${targets[@]}" ; do
  if [[ ! -x "$build/fuzz/fuzz_$target" ]]; then
    echo "fuzz-smoke: $build/fuzz/fuzz_$target is missing (configure with clang and -DTAPERIX_FUZZ=ON)" >&2
    exit 1
  fi
done

# Leaks inside libraries that are not ours (see the file) are not the targets' findings.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0}

rm -rf "$work/seeds"
"$build/fuzz/taperix_fuzz_seeds" "$work/seeds" Daten

# One target a core at a time: each is a single process.
run_target() {
  local target=$1
  local corpus="$work/corpus/$target"
  local findings="$work/findings/$target"
  local log="$work/$target.log"
  mkdir -p "$corpus" "$findings"
  # The decoders get recordings of up to 64 KiB; the readers keep libFuzzer's own limit, which
  # follows the largest seed.
  local length=()
  if [[ $target == analyse || $target == tape_scan ]]; then length=(-max_len=65536); fi
  # libsndfile leaves a Vorbis decoder's state behind when an Ogg file breaks off (see the
  # suppressions), and libFuzzer would then search the whole heap for leaks after every such
  # input, half of the audio target's time. Leaks are still looked for once, when the run ends,
  # and any of Taperix's own fails the run there.
  local leaks=()
  if [[ $target == audio_file ]]; then leaks=(-detect_leaks=0); fi
  # A fixed seed makes the run repeatable: a red smoke run can be replayed, a green one stays
  # green. Longer runs with other seeds are for finding things (fuzz/README.md).
  # A single input that runs longer than the timeout counts as a hang.
  if "$build/fuzz/fuzz_$target" "$corpus" "$work/seeds/$target" \
      -seed=1 -max_total_time="$seconds" "${length[@]}" "${leaks[@]}" -timeout=25 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
    local executions rate
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz_$target: ${executions:-?} executions in ${seconds} s (${rate:-?}/s), nothing found"
  else
    echo "fuzz_$target: FAILED, see $log; the input is in $findings" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

failed=0
running=0
parallel=$(nproc)
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if ((running >= parallel)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
