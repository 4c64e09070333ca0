# A small internet in network namespaces, made and removed by the test that sources this file:
# a "public" net holding the relay's address, and homes, each a private LAN behind a router of
# its own that masquerades (nftables), as a home router does. A home reaches the public net but
# neither another home's private address nor, unasked, is it reached from outside.
#
#   source "$(dirname "$0")/lib.sh"
#   nn_init 240 [CLEANUP_FN]   # skips (77) without root, namespaces, nft, vde2; ends the test
#                              # with SIGTERM after 240 s; on exit runs CLEANUP_FN, then removes
#                              # every namespace, link and process it made
#   nn_public                  # the public net: $NN_PUBLIC_ADDR (198.51.100.1)
#   nn_home home1 1            # LAN 10.1.0.0/24, the machine 10.1.0.2, its router 198.51.100.11
#   nn_spawn home1 LOG CMD...  # CMD in that machine's net, in the background; pid in NN_LAST_PID
#   nn_exec home1 CMD...       # CMD there, in the foreground (exec: the pid stays the same)
#   nn_cut home1 / nn_restore home1      # the home's uplink dropped at its router, and back
#   nn_impair home1 DELAY_MS LOSS_PERCENT # both directions of its uplink (0 0: clean again)
#
# Names hold the test's pid and a random part, so two runs side by side never share one; a run
# killed before its trap could run (a time-out's SIGKILL) is swept by the next run's nn_init.
# Each uplink runs through vde2's wirefilter, which delays and drops in user space: it works
# where the kernel has no netem (containers, CI machines) as well as on a stock kernel.

NN_SELF_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
NN_PUBLIC_ADDR=198.51.100.1
NN_ID=""
NN_DIR=""
NN_NAMESPACES=()
NN_PIDS=()
NN_LAST_PID=""
NN_CLEANUP_FN=""
NN_WATCHDOG=""
NN_LIMIT=""

nn_log() { echo "netns: $*" >&2; }

nn_skip() {
  echo "netns: SKIP: $*" >&2
  exit 77
}

nn_fail() {
  echo "netns: FAIL: $*" >&2
  exit 1
}

# nn_ns NAME: the namespace's real name in this run.
nn_ns() { echo "$NN_ID-$1"; }

# nn_teardown: the watchdog, the processes spawned, then every namespace with whatever still
# runs in it (the switches and wirefilters among them: they were started inside).
nn_teardown() {
  local pid ns
  [[ -n "$NN_WATCHDOG" ]] && kill "$NN_WATCHDOG" 2>/dev/null
  for pid in "${NN_PIDS[@]}"; do
    kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  for ns in "${NN_NAMESPACES[@]}"; do
    nn_remove_ns "$ns"
  done
  [[ -n "$NN_DIR" ]] && rm -rf "$NN_DIR"
  NN_NAMESPACES=() NN_PIDS=() NN_DIR=""
}

# nn_remove_ns NS: ends whatever still runs in it (all of it ours), then removes it, which takes
# its links along.
nn_remove_ns() {
  local pid
  for pid in $(ip netns pids "$1" 2>/dev/null); do
    kill -9 "$pid" 2>/dev/null
  done
  ip netns delete "$1" 2>/dev/null
}

nn_on_exit() {
  local status=$?
  if [[ -n "$NN_CLEANUP_FN" ]]; then
    (exit "$status")
    "$NN_CLEANUP_FN"
  fi
  nn_teardown
  exit "$status"
}

# nn_sweep: namespaces and folders of runs whose shell is gone.
nn_sweep() {
  local ns pid dir
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}'); do
    [[ $ns =~ ^nn([0-9]+)x[0-9a-f]+- ]] || continue
    pid=${BASH_REMATCH[1]}
    kill -0 "$pid" 2>/dev/null || nn_remove_ns "$ns"
  done
  for dir in /tmp/nn.*.*; do
    [[ -d "$dir" && $dir =~ ^/tmp/nn\.([0-9]+)\. ]] || continue
    kill -0 "${BASH_REMATCH[1]}" 2>/dev/null && continue
    # The watchdog's sleep of that run, if it still sleeps (a pid in use by now for something
    # else is left alone).
    pid=$(cat "$dir/watchdog.sleep" 2>/dev/null)
    [[ -n "$pid" && $(ps -o comm= -p "$pid") == sleep ]] && kill "$pid" 2>/dev/null
    rm -rf "$dir"
  done
}

# nn_init LIMIT_SECONDS [CLEANUP_FN]
nn_init() {
  local tool
  NN_LIMIT="$1"
  NN_CLEANUP_FN="${2:-}"
  [[ $(id -u) -eq 0 ]] || nn_skip "network namespaces need root"
  for tool in ip nft nsenter python3 vde_switch wirefilter; do
    command -v "$tool" >/dev/null || nn_skip "$tool is not installed (iproute2, nftables, vde2)"
  done
  [[ -c /dev/net/tun ]] || nn_skip "no /dev/net/tun for the uplinks' tap devices"
  NN_ID="nn$$x$(printf '%04x' $((RANDOM)))"
  # Unix sockets of the switches live here: a short path, whatever TMPDIR is.
  NN_DIR=$(mktemp -d "/tmp/nn.$$.XXXXXX") || nn_fail "no scratch folder"
  # The program keeps its settings and matches here, never in the real home.
  export XDG_CONFIG_HOME="$NN_DIR/config" XDG_STATE_HOME="$NN_DIR/state"
  trap nn_on_exit EXIT
  trap 'exit 130' INT
  trap 'nn_log "ended by SIGTERM (the run had $NN_LIMIT s)"; exit 143' TERM
  nn_sweep
  local probe
  probe=$(nn_ns probe)
  ip netns add "$probe" 2>/dev/null || nn_skip "cannot make a network namespace here"
  NN_NAMESPACES+=("$probe")
  ip netns exec "$probe" nft add table ip probe 2>/dev/null ||
    nn_skip "nftables does not work in a network namespace here"
  nn_remove_ns "$probe"
  # Ends the test with its trap before ctest's time-out would kill it without one.
  # It ends its own sleep when the teardown ends it, and it is no job of the test's, so a plain
  # `wait` does not wait for it. The sleep's pid is kept for the sweep of a killed run.
  (
    trap '[[ -n "$nap" ]] && kill "$nap"; exit 0' TERM
    sleep "$NN_LIMIT" &
    nap=$!
    echo "$nap" >"$NN_DIR/watchdog.sleep"
    wait "$nap" && kill -TERM $$
  ) >/dev/null 2>&1 &
  NN_WATCHDOG=$!
  disown "$NN_WATCHDOG"
}

nn_add_ns() {
  ip netns add "$1" || nn_fail "cannot make namespace $1"
  NN_NAMESPACES+=("$1")
  ip -n "$1" link set lo up
}

# nn_wait_link NS DEV: the tap a switch makes appears a moment after it starts.
nn_wait_link() {
  local i
  for ((i = 0; i < 100; i++)); do
    ip -n "$1" link show "$2" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  nn_fail "no $2 in $1"
}

# nn_switch NS NAME: a VDE switch whose tap wan0 lives in NS; its socket is $NN_DIR/NAME.
nn_switch() {
  ip netns exec "$1" vde_switch -s "$NN_DIR/$2" -t wan0 -d -p "$NN_DIR/$2.pid" \
    >"$NN_DIR/$2.log" 2>&1 || nn_fail "vde_switch for $2: $(cat "$NN_DIR/$2.log")"
  nn_wait_link "$1" wan0
  ip -n "$1" link set wan0 up
}

nn_public() {
  local ns
  ns=$(nn_ns public)
  nn_add_ns "$ns"
  nn_switch "$ns" wan
  ip -n "$ns" addr add "$NN_PUBLIC_ADDR/24" dev wan0
}

# nn_home NAME INDEX: the machine NAME at 10.INDEX.0.2 behind the router NAME-gw, whose public
# address is 198.51.100.(10 + INDEX). The uplink runs router switch - wirefilter - public switch.
nn_home() {
  local name="$1" i="$2" host gw
  host=$(nn_ns "$name")
  gw=$(nn_ns "$name-gw")
  nn_add_ns "$host"
  nn_add_ns "$gw"
  ip -n "$gw" link add lan0 type veth peer name lan0 netns "$host" || nn_fail "no LAN in $name"
  ip -n "$gw" addr add "10.$i.0.1/24" dev lan0
  ip -n "$gw" link set lan0 up
  ip -n "$host" addr add "10.$i.0.2/24" dev lan0
  ip -n "$host" link set lan0 up
  ip -n "$host" route add default via "10.$i.0.1"

  nn_switch "$gw" "$name-gw"
  # In the public net, though it only speaks to the switches' sockets: a sweep finds it there.
  ip netns exec "$(nn_ns public)" wirefilter -v "$NN_DIR/$name-gw:$NN_DIR/wan" -M "$NN_DIR/$name.wf" --daemon \
    --pidfile "$NN_DIR/$name.wf.pid" >"$NN_DIR/$name.wf.log" 2>&1 ||
    nn_fail "wirefilter for $name: $(cat "$NN_DIR/$name.wf.log")"
  ip -n "$gw" addr add "198.51.100.$((10 + i))/24" dev wan0
  ip -n "$gw" route add default via "$NN_PUBLIC_ADDR"
  ip netns exec "$gw" sysctl -q -w net.ipv4.ip_forward=1 >/dev/null
  # A home router: the LAN goes out under the router's address, and from outside only answers
  # come in. The chain "cut" stays empty until nn_cut puts its drop rule there.
  ip netns exec "$gw" nft -f - <<'EOF' || nn_fail "nftables rules of $name's router"
table ip home {
  chain cut {
    type filter hook forward priority filter - 10; policy accept;
  }
  chain forward {
    type filter hook forward priority filter; policy accept;
    ct state established,related accept
    iifname "wan0" drop
  }
  chain out {
    type nat hook postrouting priority srcnat; policy accept;
    oifname "wan0" masquerade
  }
}
EOF
}

# nn_exec NAME CMD...: CMD in NAME's net (NAME "public" for the public one). nsenter execs CMD,
# so a pid taken of it is CMD's own.
nn_exec() {
  local ns
  ns=$(nn_ns "$1")
  shift
  nsenter --net="/run/netns/$ns" -- "$@"
}

# nn_spawn NAME LOG CMD...: CMD in NAME's net in the background, its output to LOG; removed at
# exit if still running. The pid is NN_LAST_PID (the command's own: nsenter execs it).
nn_spawn() {
  local name="$1" log="$2"
  shift 2
  nsenter --net="/run/netns/$(nn_ns "$name")" -- "$@" >"$log" 2>&1 </dev/null &
  NN_LAST_PID=$!
  NN_PIDS+=("$NN_LAST_PID")
}

# nn_cut NAME / nn_restore NAME: every packet through the home's router dropped, then let through.
nn_cut() { ip netns exec "$(nn_ns "$1-gw")" nft add rule ip home cut drop || nn_fail "cut $1"; }
nn_restore() { ip netns exec "$(nn_ns "$1-gw")" nft flush chain ip home cut || nn_fail "restore $1"; }

# nn_impair NAME DELAY_MS LOSS_PERCENT: both directions of the home's uplink, at once.
nn_impair() {
  python3 - "$NN_DIR/$1.wf" "$2" "$3" <<'EOF' || nn_fail "wirefilter of $1 refused delay $2 loss $3"
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(5)
s.connect(sys.argv[1])
def answer():  # up to the next prompt
    got = b""
    while not got.endswith(b"$ "):
        chunk = s.recv(4096)
        if not chunk:
            break
        got += chunk
    return got
answer()  # the banner
for command in ("delay %s" % sys.argv[2], "loss %s" % sys.argv[3]):
    s.sendall(command.encode() + b"\n")
    if b"1000 Success" not in answer():
        sys.exit(1)
EOF
}

# nn_udp ARGS...: tests/netns/udp.py.
nn_udp() { python3 "$NN_SELF_DIR/udp.py" "$@"; }
