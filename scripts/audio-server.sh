# Sourced by ./test: a PulseAudio server with a null sink for machines without a sound card.
started_audio_server=0

start_audio_server() {
  command -v pulseaudio >/dev/null 2>&1 || return 0
  if pactl info >/dev/null 2>&1; then
    return 0
  fi
  # As root (CI, containers) PulseAudio runs only in system mode or with an explicit flag.
  local flags=(--daemonize=yes --exit-idle-time=-1 --disallow-exit -n
               --load=module-null-sink --load=module-native-protocol-unix)
  if [[ $(id -u) -eq 0 ]]; then
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/taperix-pulse-runtime}
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  fi
  if pulseaudio "${flags[@]}" >/dev/null 2>&1; then
    for _ in $(seq 50); do
      pactl info >/dev/null 2>&1 && break
      sleep 0.1
    done
    started_audio_server=1
  else
    echo "note: could not start PulseAudio; playback tests will be skipped" >&2
  fi
}

stop_audio_server() {
  if [[ $started_audio_server -eq 1 ]]; then
    pulseaudio --kill >/dev/null 2>&1 || true
  fi
}
