#!/usr/bin/env bash
# A long fuzz run on several cores, summed up: events, time, events per second per process, and
# the faults found (crash, leak, timeout and out-of-memory inputs).
#   tests/fuzz/measure.sh FUZZ_GAME [JOBS [SECONDS]]
# FUZZ_GAME is the libFuzzer target (build/fuzz/tests/fuzz_game); JOBS processes (default 8)
# each fuzz for SECONDS (default 1800), sharing one corpus grown from the seeds, with the
# sanitizers as CI runs them. Logs, corpus and faults stay in a scratch folder it names.
set -euo pipefail
target=$(realpath "$1")
jobs=${2:-8}
seconds=${3:-1800}
seeds=$(realpath "$(dirname "$0")/corpus")
work=$(mktemp -d -t branodol-fuzz.XXXXXX)
mkdir "$work/corpus"
cd "$work"
echo "fuzzing in $work: $jobs processes for $seconds s each"
status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$target" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" -timeout=30 \
  -rss_limit_mb=4096 -max_len=8192 -artifact_prefix="$work/" corpus "$seeds" \
  >"$work/driver.log" 2>&1 || status=$?
# Each process reports its events at exit (see fuzz_game.cpp).
awk '/^fuzz_game: / { events += $2; seconds += $7; processes++ }
     END {
       if (processes == 0) { print "no process reported its events"; exit 1 }
       printf "%d events in %d processes, %.0f s each on average, %.0f events/s per process\n",
              events, processes, seconds / processes, events / seconds
     }' "$work"/fuzz-*.log
faults=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
  -o -name 'oom-*' \) | wc -l)
echo "faults: $faults (libFuzzer status $status)"
[[ $faults -eq 0 && $status -eq 0 ]]
