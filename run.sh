#!/usr/bin/env bash
# Builds Branodol (installing what it needs) and starts the game. Extra arguments go to the game.
#   ./run.sh --web [--port N]   builds the page instead and serves it on http://127.0.0.1:8080/
set -euo pipefail
cd "$(dirname "$0")"
if [[ "${1:-}" == --web ]]; then
  shift
  port=8080
  while [[ $# -gt 0 ]]; do
    case "$1" in
      --port) port="${2:?--port needs a number}"; shift 2 ;;
      --port=*) port="${1#--port=}"; shift ;;
      *) echo "run.sh --web: unknown option $1 (only --port N)" >&2; exit 2 ;;
    esac
  done
  [[ "$port" =~ ^[0-9]+$ ]] && (( port >= 1 && port <= 65535 )) ||
    { echo "run.sh --web: --port takes a number from 1 to 65535" >&2; exit 2; }
  scripts/ensure-deps.sh web
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  # The desktop build's tool bakes the page's fonts; the page is the second configuration.
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRANODOL_BENCH=OFF >/dev/null
  cmake --build build/release -j4 --target bake_glyphs
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRANODOL_NATIVE_TOOLS="$PWD/build/release" >/dev/null
  cmake --build build/web -j4 --target site
  exec /usr/bin/env python3 scripts/serve-site.py build/web/site "$port"
fi
scripts/ensure-deps.sh game
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRANODOL_BENCH=OFF >/dev/null
cmake --build build/release --target branodol
exec build/release/branodol "$@"
