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

# The streaming decoders of compressed recordings (web/package.json, pinned by its lock file),
# served from the site's own folder. Each is a script that sets a global; wrapped here as an ES
# module whose default export is that global, so that the page's module workers import it.
if [[ ! -f web/node_modules/.package-lock.json ]] ||
   [[ web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
  npm ci --prefix web --no-audit --no-fund >/dev/null
fi
mkdir -p "$site/decoders"
decoder() {  # decoder PACKAGE SCRIPT GLOBAL OUT
  local package=web/node_modules/$1
  {
    echo "// $1 $(node -p "require('./$package/package.json').version"), wrapped as an ES module."
    echo '(function () {'
    sed '/^\/\/# sourceMappingURL=/d' "$package/$2"
    echo '}).call(globalThis);'
    echo "export default globalThis['$3'];"
  } >"$site/decoders/$4"
  cp "$package/LICENSE" "$site/decoders/$4.LICENSE" 2>/dev/null ||
    node -p "'$1: ' + require('./$package/package.json').license" >"$site/decoders/$4.LICENSE"
}
decoder @wasm-audio-decoders/flac dist/flac-decoder.min.js flac-decoder flac.js
decoder mpg123-decoder dist/mpg123-decoder.min.js mpg123-decoder mpeg.js
decoder @wasm-audio-decoders/ogg-vorbis dist/ogg-vorbis-decoder.min.js ogg-vorbis-decoder vorbis.js
decoder ogg-opus-decoder dist/ogg-opus-decoder.min.js ogg-opus-decoder opus.js
echo "$site: $(du -sb "$site" | cut -f1) bytes"
