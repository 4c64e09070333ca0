#!/usr/bin/env bash
# Replays recorded matches headless, with no display, and compares each end state (players,
# turn, winner, sounds, the last frame's hash, how the program ended) with the match's .expected
# file beside it, so any change of the game's behaviour shows up as a diff.
#
#   check_corpus.sh BRANODOL [FILE.events...]            all of tests/replays/ when none given
#   check_corpus.sh --update BRANODOL [FILE.events...]   write the .expected files instead, after
#                                                        a change of behaviour that is meant
set -u
update=0
if [[ "${1:-}" == --update ]]; then
  update=1
  shift
fi
bin="${1:-}"
[[ -n "$bin" && -x "$bin" ]] || {
  echo "usage: $0 [--update] BRANODOL [FILE.events...]" >&2
  exit 2
}
shift
logs=("$@")
if ((${#logs[@]} == 0)); then
  logs=("$(dirname "$0")"/*.events)
fi

errors_file=$(mktemp) || exit 2
trap 'rm -f "$errors_file"' EXIT

failed=0
for log in "${logs[@]}"; do
  expected="${log%.events}.expected"
  name=$(basename "$log")
  actual=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --lang ru --replay "$log" --headless \
    2>"$errors_file")
  status=$?
  errors=$(cat "$errors_file")
  if ((status != 0)); then
    echo "FAIL $name: the replay ended with status $status" >&2
    [[ -n "$errors" ]] && echo "$errors" | sed 's/^/  | /' >&2
    failed=1
    continue
  fi
  if ((update)); then
    printf '%s\n' "$actual" >"$expected"
    echo "wrote $(basename "$expected")"
    continue
  fi
  if [[ ! -f "$expected" ]]; then
    echo "FAIL $name: no $(basename "$expected") (make it with --update)" >&2
    failed=1
    continue
  fi
  if ! diff -u --label "$(basename "$expected")" --label "replayed $name" "$expected" \
    <(printf '%s\n' "$actual") >&2; then
    echo "FAIL $name: the end state differs from $(basename "$expected")" >&2
    failed=1
    continue
  fi
  echo "ok $name"
done
exit $failed
