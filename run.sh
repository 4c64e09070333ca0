#!/usr/bin/env bash
# Builds Branodol (installing what it needs) and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh game
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRANODOL_BENCH=OFF >/dev/null
cmake --build build/release --target branodol
exec build/release/branodol "$@"
