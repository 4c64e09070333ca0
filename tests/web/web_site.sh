#!/usr/bin/env bash
# The page's build: the web configuration of this tree links, and its site folder holds the
# page, one .js and one .wasm, the two under 4 MB gzip-compressed, nothing else.
# Usage: web_site.sh SOURCE_DIR BUILD_DIR NATIVE_TOOLS_DIR. Skips (77) without emscripten.
set -euo pipefail
source_dir="$1" build_dir="$2" native="$3"
command -v emcmake >/dev/null && command -v em++ >/dev/null || { echo "no emscripten"; exit 77; }
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRANODOL_WERROR=ON -DBRANODOL_NATIVE_TOOLS="$native" >/dev/null
cmake --build "$build_dir" --target site -j2 >/dev/null
site="$build_dir/site"
found=$(cd "$site" && ls -A | sort | tr '\n' ' ')
[[ "$found" == "branodol.js branodol.wasm index.html " ]] ||
  { echo "the site holds: $found"; exit 1; }
grep -q 'id="screen"' "$site/index.html" || { echo "index.html has no canvas #screen"; exit 1; }
# Nothing is fetched from elsewhere: no address outside the page's own folder.
if grep -Eo '(src|href)="(https?:)?//[^"]*"' "$site/index.html"; then
  echo "index.html fetches from elsewhere"
  exit 1
fi
packed=$(cat "$site/branodol.js" "$site/branodol.wasm" | gzip -9 | wc -c)
echo "branodol.js + branodol.wasm: $(cat "$site/branodol.js" "$site/branodol.wasm" | wc -c) bytes," \
  "$packed gzip-compressed"
(( packed < 4 * 1024 * 1024 )) || { echo "larger than 4 MB compressed"; exit 1; }
