#!/usr/bin/env bash
# Builds Branodol and runs the whole test suite: unit and headless game tests, end-to-end tests
# of the real program in a window under Xvfb, then the same suite again under ASan and UBSan.
#   ./test.sh           everything
#   ./test.sh --quick   one build, no sanitizer pass
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh test
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

if [[ "${1:-}" != --quick ]]; then
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRANODOL_SANITIZE=ON \
    -DBRANODOL_BENCH=OFF >/dev/null
  cmake --build build/asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" -E '^e2e\.'
fi
echo "All tests passed."
