#!/usr/bin/env bash
# Builds Branodol and runs the whole test suite: unit and headless game tests, end-to-end tests
# of the real program in a window under Xvfb, the page built to WebAssembly and played in a
# headless Chromium, the Debian package, then the same suite again under ASan and UBSan.
#   ./test.sh           everything
#   ./test.sh --quick   one build, no package, sanitizer and fuzz passes
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

# phase NAME: starts timing a phase; the time of the one before is printed, as at the end.
phase_name="" phase_start=$SECONDS
phase() {
  [[ -n "$phase_name" ]] && echo "== $phase_name: $((SECONDS - phase_start)) s"
  phase_name="$1" phase_start=$SECONDS
}

phase deps
scripts/ensure-deps.sh test

# The style is checked before anything builds.
phase style
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

phase "build (RelWithDebInfo)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRANODOL_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
phase "tests (RelWithDebInfo)"
ctest --test-dir build/test --output-on-failure -j "$jobs"

# ---- The Debian package -------------------------------------------------------------------------
# One release build, as it is shipped: cpack makes the .deb and lintian checks it; as root on CI
# (or with BRANODOL_TEST_INSTALL=1) apt installs it, the game runs, and apt removes it again.
if [[ "${1:-}" != --quick ]]; then
  # Debian's hardening flags, bind-now included. The build paths stay out of them: a path with
  # spaces would split the flags, and the shipped binary is stripped of what named them.
  export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
  cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRANODOL_WERROR=ON \
    -DBRANODOL_BENCH=OFF -DBRANODOL_TESTS=OFF -DCMAKE_INSTALL_BINDIR=games \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build build/package -j "$jobs"
  deb=$(tests/packaging/check_deb.sh build/package)
  status=0
  tests/packaging/test_deb_install.sh "$deb" || status=$?
  [[ $status -eq 0 || $status -eq 77 ]] || exit "$status"
fi
# -------------------------------------------------------------------------------------------------

if [[ "${1:-}" != --quick ]]; then
  phase "build (ASan, UBSan)"
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRANODOL_WERROR=ON \
    -DBRANODOL_SANITIZE=ON -DBRANODOL_BENCH=OFF >/dev/null
  cmake --build build/asan -j "$jobs"
  phase "tests (ASan, UBSan)"
  # Leaks of libraries we do not own are listed in tests/lsan.supp (quoted: the path may have
  # spaces). The tests of the real program in windows (e2e, the relay's between homes in
  # network namespaces, and the page in a browser, whose code the sanitizers do not build) run in
  # the first pass only.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions='$PWD/tests/lsan.supp':print_suppressions=0" \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" -E '^(e2e|netns|web)\.'

  # A bounded fuzz run, one process: random key, command and name sequences under ASan and UBSan,
  # leaks and undefined behaviour fatal. A crash leaves its input in build/fuzz/; keep it in
  # tests/fuzz/regressions/ as a regression test. The run ends with its count of events.
  phase "fuzz build and run"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRANODOL_WERROR=ON -DBRANODOL_FUZZ=ON -DBRANODOL_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzz_game fuzz_event_log fuzz_codec fuzz_relay
  mkdir -p build/fuzz/corpus
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    build/fuzz/tests/fuzz_game -max_total_time="${FUZZ_SECONDS:-60}" -timeout=30 \
    -rss_limit_mb=4096 -max_len=8192 -artifact_prefix=build/fuzz/ build/fuzz/corpus tests/fuzz/corpus

  # The event-log parser on arbitrary bytes, seeded with the recorded matches. A crash leaves
  # its input in build/fuzz/event_log-*; keep it in tests/fuzz/event_log_regressions/.
  mkdir -p build/fuzz/event_log_corpus build/fuzz/event_log_seeds
  cp tests/replays/*.events build/fuzz/event_log_seeds/
  build/fuzz/tests/fuzz_event_log -max_total_time="${EVENT_LOG_FUZZ_SECONDS:-20}" -timeout=10 \
    -rss_limit_mb=4096 -artifact_prefix=build/fuzz/event_log- \
    build/fuzz/event_log_corpus build/fuzz/event_log_seeds

  # The network decoder on anything a peer could send. A crash leaves its input in
  # build/fuzz/codec-*; keep it in tests/fuzz/codec/regressions/.
  mkdir -p build/fuzz/codec_corpus
  build/fuzz/tests/fuzz_codec -max_total_time="${CODEC_FUZZ_SECONDS:-20}" -max_len=600 \
    -artifact_prefix=build/fuzz/codec- build/fuzz/codec_corpus tests/fuzz/codec/corpus

  # The relay's decoders on anything a client or a relay could send. A crash leaves its input
  # in build/fuzz/relay-*; keep it in tests/fuzz/relay/regressions/.
  mkdir -p build/fuzz/relay_corpus
  build/fuzz/tests/fuzz_relay -max_total_time="${RELAY_FUZZ_SECONDS:-20}" -max_len=1100 \
    -artifact_prefix=build/fuzz/relay- build/fuzz/relay_corpus tests/fuzz/relay/corpus

  # One relay shard's decisions on scripts of connections, requests, raw bytes, drops and time.
  # A crash leaves its input in build/fuzz/relay_server-*; keep it in
  # tests/fuzz/relay_server/regressions/.
  if [[ -d src/relay/server ]]; then
    cmake --build build/fuzz -j "$jobs" --target fuzz_relay_server
    mkdir -p build/fuzz/relay_server_corpus
    build/fuzz/tests/fuzz_relay_server -max_total_time="${RELAY_SERVER_FUZZ_SECONDS:-30}" \
      -max_len=4096 -artifact_prefix=build/fuzz/relay_server- build/fuzz/relay_server_corpus \
      tests/fuzz/relay_server/corpus
  fi
fi
phase ""
echo "== total: $SECONDS s"
echo "All tests passed."
