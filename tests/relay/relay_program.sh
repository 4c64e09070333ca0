#!/usr/bin/env bash
# The relay program at its edges: help, version, bad options refused with status 2, a taken
# port (UDP or TCP) with status 1, plain HTTP on its WebSocket port answered 426, and a clean end with a last summary on SIGTERM. Its manual page renders
# without a warning and lists exactly the options of --help. Every run is bounded.
#   tests/relay/relay_program.sh path/to/branodol-relay path/to/branodol-relay.6
set -uo pipefail
bin=$1 page=$2
source "$(dirname "$0")/../packaging/lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS PATTERN ARGS...: the run ends within 10 s with STATUS, its output matching.
expect() {
  local want=$1 pattern=$2
  shift 2
  timeout 10 "$bin" "$@" >"$tmp/out" 2>&1 </dev/null
  local status=$?
  ((status == want)) || fail "$*: status $status, expected $want: $(head -c 300 "$tmp/out")"
  grep -Eq -- "$pattern" "$tmp/out" || fail "$*: no /$pattern/ in: $(head -c 300 "$tmp/out")"
}
expect 0 '^Usage: branodol-relay' --help
expect 0 '^branodol-relay [0-9]+\.[0-9]+\.[0-9]+$' --version
expect 2 'unknown option --nonsense' --nonsense
expect 2 '^branodol-relay: --shards takes a whole number from 1 to 64' --shards 100
expect 2 'lists the options' --port

# Started on a free port of loopback, stopped by SIGTERM: a start line, then a last summary.
"$bin" --bind 127.0.0.1 --port 0 --shards 2 2>"$tmp/log" &
pid=$!
for _ in $(seq 100); do grep -q 'listening on UDP' "$tmp/log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on UDP 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$tmp/log")
[[ -n "$port" ]] || fail "no start line: $(cat "$tmp/log")"
if [[ -n "$port" ]]; then
  expect 1 "cannot open UDP port $port" --bind 127.0.0.1 --port "$port" --shards 1
  # --bind keeps the relay to its address: the same port is free on another one.
  timeout 2 "$bin" --bind 127.0.0.2 --port "$port" --shards 1 --ws-port 0 >"$tmp/other" 2>&1
  grep -q "listening on UDP 127\.0\.0\.2:$port" "$tmp/other" ||
    fail "--bind 127.0.0.1 took port $port of 127.0.0.2 too: $(head -c 300 "$tmp/other")"
fi
# With --port 0 the WebSocket port is any free one too.
ws=$(sed -n 's/.*WebSocket on TCP 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$tmp/log")
[[ -n "$ws" ]] || fail "no WebSocket port in the start line: $(cat "$tmp/log")"
if [[ -n "$ws" ]]; then
  expect 1 "cannot open TCP port $ws" --bind 127.0.0.1 --port 0 --ws-port "$ws"
  answer=$(timeout 10 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1" &&
    printf "GET / HTTP/1.1\r\nHost: relay\r\n\r\n" >&3 && head -n 1 <&3' _ "$ws")
  [[ "$answer" == "HTTP/1.1 426 "* ]] || fail "plain HTTP on the WebSocket port: '$answer'"
fi
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  fail "still running 10 s after SIGTERM"
else
  wait "$pid"
  status=$?
  ((status == 0)) || fail "status $status after SIGTERM"
fi
pid=
grep -Eq '^stopping on SIGTERM: rooms 0 .*refused: none$' "$tmp/log" ||
  fail "no last summary: $(cat "$tmp/log")"

# The manual page.
if command -v man >/dev/null; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$tmp/page.txt" 2>"$tmp/warnings" ||
    fail "man cannot render $page"
  [[ ! -s "$tmp/warnings" ]] || fail "$page renders with warnings: $(cat "$tmp/warnings")"
  pkg_help_text "$bin" | pkg_options >"$tmp/help.options"
  awk '/^[A-Z]/ { on = ($0 == "OPTIONS"); next } on' "$tmp/page.txt" | grep -E '^ {7}[^ ]' |
    pkg_options >"$tmp/page.options"
  diff "$tmp/help.options" "$tmp/page.options" >"$tmp/diff" ||
    fail "the page's OPTIONS differ from --help (< help, > page): $(cat "$tmp/diff")"
fi
((failures == 0)) || exit 1
echo "relay program: edges and manual page checked"
