#!/bin/bash
# The small internet of lib.sh as the relay tests rely on it: each home reaches the public net
# under its router's address, not another home's private address; a cut link carries nothing
# until restored; delay and loss reach both directions; and a run leaves nothing behind, whether
# it ends by itself, by SIGTERM, or is killed outright (the next run sweeps that one's leftovers).
source "$(dirname "$0")/lib.sh"

nn_init 200
nn_public
nn_home home1 1
nn_home home2 2
nn_home home3 3
nn_spawn public "$NN_DIR/echo.public" python3 "$NN_SELF_DIR/udp.py" echo 9000 150
nn_spawn home2 "$NN_DIR/echo.home2" python3 "$NN_SELF_DIR/udp.py" echo 9000 150

# probe FROM HOST [TRIES]: what the echo at HOST:9000 saw of FROM ("ADDRESS:PORT MS").
probe() { nn_exec "$1" python3 "$NN_SELF_DIR/udp.py" probe "$2" 9000 "${3:-1}"; }

# Each home goes out under its router's address (the echo may take a moment to start).
for i in 1 2 3; do
  seen=$(probe "home$i" "$NN_PUBLIC_ADDR" 5) || nn_fail "home$i does not reach the public net"
  [[ $seen == "198.51.100.$((10 + i)):"* ]] ||
    nn_fail "home$i reaches the public net as ${seen%% *}, not as its router 198.51.100.$((10 + i))"
done
# A home's private address is out of reach of the other home, with an echo there to answer.
probe home2 10.2.0.2 >/dev/null || nn_fail "home2's own echo does not answer"
if seen=$(probe home1 10.2.0.2 2); then nn_fail "home1 reached home2's private address: $seen"; fi

nn_cut home1
if seen=$(probe home1 "$NN_PUBLIC_ADDR"); then nn_fail "a cut home1 still got through: $seen"; fi
probe home2 "$NN_PUBLIC_ADDR" >/dev/null || nn_fail "cutting home1 cut home2 too"
nn_restore home1
probe home1 "$NN_PUBLIC_ADDR" 3 >/dev/null || nn_fail "home1 does not get through after restore"

# 200 ms each way: a round trip takes 400 ms at least (only the lower bound holds on a busy
# machine); and clean again afterwards.
nn_impair home1 200 0
read -r _ ms <<<"$(probe home1 "$NN_PUBLIC_ADDR" 2)" || nn_fail "no answer with 200 ms delay"
((ms >= 390)) || nn_fail "a round trip with 200 ms each way took $ms ms"
nn_impair home1 0 0
read -r _ ms <<<"$(probe home1 "$NN_PUBLIC_ADDR" 2)"
((ms < 390)) || nn_fail "the delay stayed after it was taken off ($ms ms)"

# 50 % each way lets through about a quarter of 40 round trips: some, and not all (each end
# has odds of about 1 in 100,000).
nn_impair home1 0 50
answered=$(nn_exec home1 python3 "$NN_SELF_DIR/udp.py" burst "$NN_PUBLIC_ADDR" 9000 40)
((answered > 0 && answered < 40)) || nn_fail "$answered of 40 round trips came back at 50 % loss"
nn_impair home1 0 0

# Nothing stays behind. A run that ends by itself, one ended by SIGTERM (the watchdog's way),
# and one killed with SIGKILL, whose leftovers the next nn_init removes.
child() {
  bash -c 'source "$1/lib.sh"; nn_init 60; nn_public; nn_home h 1
    nn_spawn h /dev/null sleep 100; echo "$NN_ID $NN_LAST_PID $NN_DIR"
    [[ $2 == wait ]] && wait "$NN_LAST_PID"; exit 0' child "$NN_SELF_DIR" "$1"
}
left_of() { ip netns list | awk '{print $1}' | grep -c "^$1-"; }
# gone ID PID DIR WHAT: no namespace, process or folder of the run ID is left (a killed process
# may take a moment to be reaped).
gone() {
  local id="$1" pid="$2" dir="$3" what="$4" i
  for ((i = 0; i < 30; i++)); do
    [[ $(ps -o stat= -p "$pid") == "" || $(ps -o stat= -p "$pid") == Z* ]] && break
    sleep 0.1
  done
  (($(left_of "$id") == 0)) || nn_fail "$what left namespaces: $(ip netns list | grep "^$id-")"
  [[ $(ps -o stat= -p "$pid") == "" || $(ps -o stat= -p "$pid") == Z* ]] || nn_fail "$what left its process $pid running"
  [[ ! -e "$dir" ]] || nn_fail "$what left $dir"
}
child exit >"$NN_DIR/child.exit"
read -r id pid dir <"$NN_DIR/child.exit"
gone "$id" "$pid" "$dir" "a run that ended"

for signal in TERM KILL; do
  child wait >"$NN_DIR/child.$signal" 2>>"$NN_DIR/child.log" &
  runner=$!
  for ((i = 0; i < 100; i++)); do
    [[ -s "$NN_DIR/child.$signal" ]] && break
    sleep 0.1
  done
  read -r id pid dir <"$NN_DIR/child.$signal" || nn_fail "the $signal child did not start"
  # The child's own shell is the one whose pid is in its names.
  shell=${id#nn}
  kill -"$signal" "${shell%%x*}"
  wait "$runner" 2>/dev/null
  if [[ $signal == KILL ]]; then
    (($(left_of "$id") > 0)) || nn_fail "a killed run left nothing, so the sweep is not tested"
    bash -c 'source "$1/lib.sh"; nn_init 60' sweeper "$NN_SELF_DIR"
  fi
  gone "$id" "$pid" "$dir" "a run ended by SIG$signal"
done
nn_log "ok"
