# Sourced by ./test: a PulseAudio server with a null sink for machines without a sound card.
#
# start_audio_server uses the server the environment already reaches (a desktop session's, say).
# When there is none it starts a private one in a fresh runtime folder of its own and points this
# shell's children at it (PULSE_RUNTIME_PATH, PULSE_SERVER), so that test runs side by side never
# share, or stop, each other's server. stop_audio_server ends only a server it started itself.
# Works as root too (containers, CI), where PulseAudio runs as a per-user daemon all the same.
started_audio_server=0
audio_server_dir=""

audio_server_reachable() {
  pactl info >/dev/null 2>&1
}

start_audio_server() {
  if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
    echo "note: pulseaudio or pactl is missing; playback tests will be skipped" >&2
    return 0
  fi
  audio_server_reachable && return 0

  audio_server_dir=$(mktemp -d "${TMPDIR:-/tmp}/taperix-pulse.XXXXXX") || return 0
  chmod 700 "$audio_server_dir"
  export PULSE_RUNTIME_PATH=$audio_server_dir
  export PULSE_SERVER=unix:$audio_server_dir/native
  # No client may start a server of its own behind our back.
  export PULSE_CLIENTCONFIG=$audio_server_dir/client.conf
  echo "autospawn = no" >"$PULSE_CLIENTCONFIG"

  # -n: none of the system's start-up script, only the null sink and the local socket.
  if pulseaudio --daemonize=yes --use-pid-file=yes --exit-idle-time=-1 --disallow-exit \
       --disable-shm=yes -n --load=module-null-sink \
       --load="module-native-protocol-unix auth-anonymous=1 socket=$audio_server_dir/native" \
       --log-target="file:$audio_server_dir/log" >/dev/null 2>&1; then
    started_audio_server=1
    for _ in $(seq 100); do
      audio_server_reachable && return 0
      sleep 0.1
    done
  fi
  echo "note: could not start PulseAudio (see $audio_server_dir/log); playback tests will be" \
       "skipped" >&2
  stop_audio_server
  return 0
}

stop_audio_server() {
  if [[ $started_audio_server -eq 1 ]]; then
    started_audio_server=0
    pulseaudio --kill >/dev/null 2>&1 || true
    # The daemon removes its pid file when it is gone; give it a moment.
    for _ in $(seq 50); do
      [[ -e $audio_server_dir/pid ]] || break
      sleep 0.1
    done
  fi
  if [[ -n $audio_server_dir ]]; then
    unset PULSE_RUNTIME_PATH PULSE_SERVER PULSE_CLIENTCONFIG
    [[ -e $audio_server_dir/pid ]] || rm -rf "$audio_server_dir"
    audio_server_dir=""
  fi
  return 0
}
