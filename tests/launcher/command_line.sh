#!/usr/bin/env bash
# The real program at its edges: files that are no event log, empty file names, help, version
# and a missing display each end at once with a short message and the right status. Every run
# is bounded with timeout, so a hang fails instead of blocking the suite.
#   tests/app/command_line.sh path/to/branodol
set -uo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The program keeps its settings and matches here, never in the real home.
export XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check WHAT STATUS STREAM PATTERN [env NAME=VALUE | -u NAME ...] -- ARGS...
#   The program, given ARGS, must end within $limit s (10 unless set) with STATUS, and STREAM
#   (out or err) must match the extended regular expression PATTERN; error messages must stay
#   short, but for the paths given in ARGS, which are quoted whole. A refusal must come at once; a case that really plays a log gets longer, since a
#   sanitizer build on a busy two-core machine replays slowly.
check() {
  local what=$1 want=$2 stream=$3 pattern=$4
  shift 4
  local envargs=()
  while [[ $1 != -- ]]; do envargs+=("$1"); shift; done
  shift
  timeout "${limit:-10}" env "${envargs[@]}" "$bin" "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
  local status=$?
  if ((status == 124)); then
    fail "$what: still running after ${limit:-10} s"
    return
  fi
  ((status == want)) || fail "$what: status $status, expected $want ($(head -c 300 "$tmp/err"))"
  grep -Eq -- "$pattern" "$tmp/$stream" ||
    fail "$what: std$stream does not match /$pattern/: $(head -c 300 "$tmp/$stream")"
  local size allowed=400 arg
  for arg in "$@"; do allowed=$((allowed + $(printf %s "$arg" | wc -c))); done
  size=$(wc -c <"$tmp/err")
  ((size <= allowed)) || fail "$what: $size bytes on stderr, not a short message"
}

mkfifo "$tmp/fifo"
mkdir "$tmp/dir"
truncate -s 65M "$tmp/big.events"  # sparse: costs no disk
{
  echo "branodol-events 1"
  head -c $((10 << 20)) /dev/zero | tr '\0' 'w'
  echo
} >"$tmp/word.events"
log=$(dirname "$0")/../replays/window_session.events

for mode in "--headless" "--nosound"; do  # refused before anything else, with or without window
  check "FIFO $mode" 2 err '/fifo" is a named pipe \(FIFO\), not a regular file' \
    -- --replay "$tmp/fifo" $mode
  check "/dev/zero $mode" 2 err '"/dev/zero" is a character device, not a regular file' \
    -- --replay /dev/zero $mode
  check "directory $mode" 2 err '/dir" is a directory, not a regular file' \
    -- --replay "$tmp/dir" $mode
  check "oversize $mode" 2 err '/big.events" is larger than an event log may be \(64 MB\)' \
    -- --replay "$tmp/big.events" $mode
done
# A path longer than an excerpt, with spaces and Cyrillic, is named whole.
deep="$tmp/Мои игры $(printf 'a%.0s' {1..90})/журнал 1.events"
mkdir "${deep%/*}"
mkfifo "$deep"
check "a long path" 2 err 'is a named pipe' -- --replay "$deep" --headless
grep -qF -- "branodol: \"$deep\" is a named pipe (FIFO)" "$tmp/err" ||
  fail "a long path: not named whole: $(cat "$tmp/err")"
check "--record to a long path" 2 err 'cannot write' SDL_VIDEODRIVER=dummy -- --record "$deep.d/x.events" --nosound
grep -qxF -- "branodol: cannot write \"$deep.d/x.events\": No such file or directory" "$tmp/err" ||
  fail "--record to a long path: not named whole: $(cat "$tmp/err")"
check "a 10 MB word" 2 err 'line 2: unknown event "w{80}\.\.\."$' \
  -- --replay "$tmp/word.events" --headless
check "--record ''" 2 err "^branodol: --record needs a file name$" -- --record ''
check "--replay ''" 2 err "^branodol: --replay needs a file name$" -- --replay '' --headless
check "--frame ''" 2 err "^branodol: --frame needs a file name$" \
  -- --replay "$log" --headless --frame ''
check "an unknown option" 2 err '^branodol: unknown option "--bogus"$' -- --bogus

# Help is in the game's language: Russian by default and in the C locale, English when asked and
# in a locale of neither language.
russian=(-u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C)
check "--help" 0 out "^  --replay FILE +проиграть записанный сеанс" "${russian[@]}" -- --help
[[ ! -s "$tmp/err" ]] || fail "--help wrote to stderr"
check "-h" 0 out "^  -h, --help +напечатать эту справку" "${russian[@]}" -- -h
check "--help, LANG=en_US.UTF-8" 0 out "^  --replay FILE +play a recorded session" \
  -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 -- --help
check "--help, LANG=de_DE.UTF-8" 0 out "^  -h, --help +print this help" \
  -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 -- --help
check "--lang en --help" 0 out "^  -h, --help +print this help" "${russian[@]}" -- --lang en --help
check "--lang ru --help, LANGUAGE=en" 0 out "^  -h, --help +напечатать эту справку" \
  LANGUAGE=en -- --lang ru --help
check "--lang de" 2 err '^branodol: --lang takes en or ru$' -- --lang de
check "--lang without a value" 2 err '^branodol: --lang takes en or ru$' -- --lang
check "--version" 0 out "^branodol [0-9]+\.[0-9]+\.[0-9]+$" -- --version
[[ $(wc -l <"$tmp/out") == 1 ]] || fail "--version printed more than one line"

nodisplay=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
check "no display" 1 err "^branodol: no display is available" "${nodisplay[@]}" -- --nosound
check "no display, recording" 1 err "no display is available" "${nodisplay[@]}" \
  -- --nosound --record "$tmp/rec.events"
[[ ! -e "$tmp/rec.events" ]] || fail "a recording was started without a display"
check "no display, replaying in the window" 1 err "no display is available" "${nodisplay[@]}" \
  -- --nosound --replay "$log"
# A display that is named but does not answer is no display either: SDL would fall back to
# drawing off the screen, and the game would run unseen for ever.
dead=(-u SDL_VIDEODRIVER)
check "a dead X display" 1 err "^branodol: no display is available: DISPLAY=:99999 does not" \
  "${dead[@]}" -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$tmp" DISPLAY=:99999 -- --nosound
check "a dead Wayland display" 1 err "no display is available: WAYLAND_DISPLAY=nowhere does" \
  "${dead[@]}" -u DISPLAY XDG_RUNTIME_DIR="$tmp" WAYLAND_DISPLAY=nowhere -- --nosound
check "both dead, replaying in the window" 1 err "no display is available" \
  "${dead[@]}" XDG_RUNTIME_DIR="$tmp" DISPLAY=:99999 WAYLAND_DISPLAY=nowhere \
  -- --nosound --replay "$log"
# Headless needs no display.
limit=300 check "no display, headless" 0 out "^events " "${nodisplay[@]}" \
  -- --replay "$log" --headless --frame "$tmp/last.png"
[[ $(head -c 8 "$tmp/last.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "--frame last.png did not write a PNG file"

# Through a relay: a room code that is none, a relay that is no address, --watch without a
# relay are refused before anything starts; a relay that does not answer is told in the
# player's language and ends with status 1. Port 9 of the loopback discards everything.
check "--join no code" 2 err '^branodol: --join takes a room code such as K7R-4MX with --relay, not "K7R-4M0"$' \
  -- --relay 127.0.0.1 --join K7R-4M0
check "--relay no address" 2 err '^branodol: --relay takes HOST or HOST:PORT' -- --relay '[::1' --host
check "--watch, no relay" 2 err '^branodol: --watch needs --relay HOST or BRANODOL_RELAY$' \
  -u BRANODOL_RELAY -- --watch K7R-4MX
check "BRANODOL_RELAY no address" 2 err '^branodol: BRANODOL_RELAY takes HOST or HOST:PORT' \
  BRANODOL_RELAY=r:0 -- --host
check "--watch, no relay answers" 1 err '^branodol: Нет связи с сервером связи\.$' \
  "${russian[@]}" SDL_VIDEODRIVER=dummy -- --nosound --relay 127.0.0.1:9 --watch K7R-4MX

((failures == 0)) || exit 1
echo "all command-line edge cases passed"
