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

# The app's icons in the sizes an installed app needs, drawn from the window's icon by
# rsvg-convert or, where that is missing, by headless Chromium; kept in build-web/icons until
# the drawing changes.
icon=ui/icons/taperix.svg
icons=build-web/icons
render_icon() {
  local size=$1 out=$icons/taperix-$1.png
  [[ -f $out && $out -nt $icon ]] && return
  mkdir -p "$icons"
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert -w "$size" -h "$size" "$icon" -o "$out"
    return
  fi
  local chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
  if [[ -z $chromium ]]; then
    echo "build-web.sh: the icons need rsvg-convert or Chromium" >&2
    exit 1
  fi
  local work
  work=$(mktemp -d)
  printf '<!DOCTYPE html><body style="margin:0"><img src="%s" style="display:block;width:%spx;height:%spx">' \
    "file://$root/$icon" "$size" "$size" >"$work/icon.html"
  "$chromium" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
    --user-data-dir="$work/profile" --default-background-color=00000000 \
    --window-size="$size,$size" --screenshot="$root/$out" "file://$work/icon.html" >/dev/null 2>&1
  rm -rf "$work"
  [[ -s $out ]] || { echo "build-web.sh: Chromium drew no $out" >&2; exit 1; }
}
render_icon 192
render_icon 512

rm -rf "$site"
mkdir -p "$site/Daten" "$site/icons" "$site/samples"
cp web/site/* "$site/"
cp "$build/web/taperix.js" "$site/"
cp Daten/code.csv Daten/Alpha.csv Daten/Ascii.csv "$site/Daten/"

# The streaming decoders of compressed recordings and the FLAC encoder (web/package.json, pinned
# by its lock file), served from the site's own folder. Each is a script that sets a global;
# wrapped here as an ES module whose default export is that global, so that the page's module
# workers import it.
if [[ ! -f web/node_modules/.package-lock.json ]] ||
   [[ web/package-lock.json -nt web/node_modules/.package-lock.json ]]; then
  npm ci --prefix web --no-audit --no-fund >/dev/null
fi
mkdir -p "$site/decoders" "$site/encoders"
wrapped() {  # wrapped PACKAGE SCRIPT GLOBAL OUT [FIRST-LINE]
  local package=web/node_modules/$1
  {
    echo "// $1 $(node -p "require('./$package/package.json').version"), wrapped as an ES module."
    [[ -z ${5:-} ]] || echo "$5"
    echo '(function () {'
    sed '/^\/\/# sourceMappingURL=/d' "$package/$2"
    echo '}).call(globalThis);'
    echo "export default globalThis['$3'];"
  } >"$site/$4"
  cp "$package/LICENSE" "$site/$4.LICENSE" 2>/dev/null ||
    node -p "'$1: ' + require('./$package/package.json').license" >"$site/$4.LICENSE"
}
wrapped @wasm-audio-decoders/flac dist/flac-decoder.min.js flac-decoder decoders/flac.js
wrapped mpg123-decoder dist/mpg123-decoder.min.js mpg123-decoder decoders/mpeg.js
wrapped @wasm-audio-decoders/ogg-vorbis dist/ogg-vorbis-decoder.min.js ogg-vorbis-decoder decoders/vorbis.js
wrapped ogg-opus-decoder dist/ogg-opus-decoder.min.js ogg-opus-decoder decoders/opus.js
# The FLAC encoder of "Save as FLAC" (libFLAC built with Emscripten, its smallest WebAssembly
# build), loaded by flac_worker.js only when a take is saved as FLAC. It fetches its .wasm from
# the folder the first line names: its own.
wrapped libflacjs dist/libflac.min.wasm.js Flac encoders/flac.js \
  "globalThis.FLAC_SCRIPT_LOCATION = new URL('./', import.meta.url).href;"
cp web/node_modules/libflacjs/dist/libflac.min.wasm.wasm "$site/encoders/"

cp "$icon" "$icons/taperix-192.png" "$icons/taperix-512.png" "$site/icons/"
# The sample a first visit can try: the project's own synthesized recording.
cp wav/hello.wav "$site/samples/"

# The service worker keeps every other file of the site under a version named from their hash,
# so that any change to the site is a new version the installed page picks up.
files=$(cd "$site" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
version=$(cd "$site" && sha256sum $files | sha256sum | cut -c1-16)
list=$(printf "'%s', " $files)
sed -i "s|^const SITE = .*|const SITE = { version: '$version', files: [${list%, }] };|" "$site/sw.js"
grep -q "version: '$version'" "$site/sw.js"
echo "$site: $(du -sb "$site" | cut -f1) bytes, version $version"
