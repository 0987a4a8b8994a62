#!/usr/bin/env bash
# Measures how soon the window shows a program after its end marker has reached it, through
# PulseAudio: starts a private server with a null sink when none is reachable, remaps a source over
# the sink's monitor (Qt lists no monitors), and runs build/bench/taperix_live_delay on it.
#   scripts/measure-window-live-delay.sh [SCREENSHOT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/audio-server.sh
start_audio_server
trap stop_audio_server EXIT
sink=$(pactl get-default-sink)
module=$(pactl load-module module-remap-source master="$sink.monitor" source_name=taperix_delay_input)
trap 'pactl unload-module "$module"; stop_audio_server' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build/bench/taperix_live_delay taperix_delay_input "$@"
