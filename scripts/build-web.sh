#!/usr/bin/env bash
# Builds the web page into build-web/site/: a static folder any web server serves as it is.
#   scripts/build-web.sh            the module (Emscripten, Release) and the page's files
# The module's objects stay in build-web/cmake between runs (and in ccache, when installed).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-web/cmake
site=build-web/site

# Debian's Emscripten runs its optimizer under Node with acorn, which node-acorn installs in
# /usr/share/nodejs.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [[ ! -f $build/CMakeCache.txt ]]; then
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j "${TAPERIX_WEB_JOBS:-$(nproc)}" --target taperix_web

rm -rf "$site"
mkdir -p "$site/Daten"
cp web/site/* "$site/"
cp "$build/web/taperix.js" "$site/"
cp Daten/code.csv Daten/Alpha.csv Daten/Ascii.csv "$site/Daten/"
echo "$site: $(du -sb "$site" | cut -f1) bytes"
