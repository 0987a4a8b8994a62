#!/usr/bin/env bash
# Installs the Debian packages Taperix needs to build, test and run, only those that are missing.
# Usage: scripts/install-deps.sh [--sanitize]   (--sanitize adds clang for the sanitizer and fuzz builds)
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins
  gstreamer1.0-plugins-good gstreamer1.0-pulseaudio pulseaudio pulseaudio-utils
  xvfb xauth fonts-dejavu-core sox espeak-ng ccache
  libsndfile1-dev libsoxr-dev libcli11-dev nlohmann-json3-dev minimodem
  # The web page: Emscripten builds its module (its optimizer needs acorn), Chromium runs its
  # tests, sox converts their recordings.
  emscripten node-acorn chromium
)
# Debian's nodejs and npm would conflict with a Node installed from elsewhere: only when there
# is no node at all.
if ! command -v node >/dev/null; then
  packages+=(nodejs npm)
fi
if [[ "${1:-}" == "--sanitize" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"; then
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
