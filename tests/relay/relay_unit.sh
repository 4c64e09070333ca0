#!/usr/bin/env bash
# The relay as its systemd unit runs it. The unit verifies with systemd-analyze (pointed at the
# relay just built). Then the relay serves a few matches of the load generator unprivileged,
# without new privileges and with no capabilities, as DynamicUser= and the unit's hardening run
# it, traced: every system call it makes must be one the unit's SystemCallFilter= lets through,
# as a call outside it would fail quietly with EPERM there (SystemCallErrorNumber=).
#   tests/relay/relay_unit.sh RELAY LOAD_GENERATOR UNIT MANUAL_PAGE
set -uo pipefail
bin=$(realpath "$1") load=$2 unit=$3 page=$4
for tool in systemd-analyze strace; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: no $tool here"
    exit 77
  }
done
tmp=$(mktemp -d)
chmod 0755 "$tmp"  # nobody writes the trace below it
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The unit, as installed but for the relay's path; its manual page found where man looks.
mkdir -p "$tmp/man/man6" "$tmp/unit"
cp "$page" "$tmp/man/man6/branodol-relay.6"
quoted=${bin//\\/\\\\}
sed "s|^ExecStart=/usr/games/branodol-relay|ExecStart=\"${quoted//\"/\\\"}\"|" "$unit" \
  >"$tmp/unit/branodol-relay.service"
grep -q '^ExecStart="' "$tmp/unit/branodol-relay.service" || fail "the unit has no ExecStart= line"
MANPATH="$tmp/man" SYSTEMD_LOG_LEVEL=notice systemd-analyze verify \
  "$tmp/unit/branodol-relay.service" >"$tmp/verify" 2>&1 ||
  fail "systemd-analyze verify: $(cat "$tmp/verify")"
# Lines about other units on this machine are not the relay's.
if grep -i 'branodol-relay' "$tmp/verify"; then
  fail "systemd-analyze verify has remarks on the unit"
fi

# The calls the filter allows: its groups expanded, those of the groups it takes away removed.
systemd-analyze syscall-filter >"$tmp/groups" 2>&1 || fail "systemd-analyze syscall-filter failed"
expand() {
  awk -v want="$1" '
    /^@/ { group = $1; next }
    /^ +[@a-z_0-9]/ && $1 !~ /^#/ { members[group] = members[group] " " $1 }
    END {
      todo[want] = 1
      while (length(todo) > 0) {
        for (g in todo) break
        delete todo[g]
        if (seen[g]++) continue
        n = split(members[g], m, " ")
        for (i = 1; i <= n; i++)
          if (m[i] ~ /^@/) todo[m[i]] = 1; else print m[i]
      }
    }' "$tmp/groups" | sort -u
}
filters=$(sed -n 's/^SystemCallFilter=//p' "$unit")
allowed=$(grep -v '^~' <<<"$filters")
denied=$(sed -n 's/^~//p' <<<"$filters")
[[ -n "$allowed" && -n "$denied" ]] || fail "the unit has no SystemCallFilter= to check"
for group in $allowed; do expand "$group"; done | sort -u >"$tmp/allowed"
for group in $denied; do expand "$group"; done | sort -u >"$tmp/denied"
comm -23 "$tmp/allowed" "$tmp/denied" >"$tmp/lets"
[[ $(wc -l <"$tmp/lets") -gt 100 ]] || fail "could not read the filter's groups: $(head -c 300 "$tmp/groups")"

# Unprivileged as the unit runs it, where this test may change its user (nobody, no groups,
# no capabilities, no new privileges), else as it is.
mkdir -m 0777 "$tmp/run"
priv=(setpriv --reuid=65534 --regid=65534 --clear-groups --no-new-privs --inh-caps=-all
  --bounding-set=-all --)
if ! "${priv[@]}" test -x "$bin" 2>/dev/null; then
  echo "note: the relay runs as this user: it cannot run as nobody here"
  priv=()
fi
# The load generator stops the relay it started with SIGTERM; strace would only let go of it, so
# the wrapper hands the signal on to the relay itself.
{
  echo '#!/usr/bin/env bash'
  printf '%q ' "${priv[@]}" strace -f -qq -o "$tmp/run/trace" -- "$bin"
  echo '"$@" &'
  echo 'tracer=$!'
  echo 'trap '\''pkill -TERM -P $tracer'\'' TERM'
  echo 'wait $tracer; wait $tracer'
} >"$tmp/relay"
chmod +x "$tmp/relay"
timeout 120 "$load" --relay "$tmp/relay" --matches 10 --seconds 2 --setup-seconds 30 \
  >"$tmp/load" 2>&1
status=$?
((status == 0)) || fail "the load generator ended with status $status: $(tail -c 1500 "$tmp/load")"
# Every match played, nothing lost, reordered or bad: the table's columns found by name.
awk -F' *\\| *' '
  /^\| matches / { for (i = 2; i < NF; i++) col[$i] = i; next }
  /^\| [0-9]/ && col["matches"] {
    ok = $col["playing"] == $col["matches"] && $col["lost"] == 0 && $col["reordered"] == 0 &&
         $col["bad"] == 0
  }
  END { exit !ok }' "$tmp/load" ||
  fail "the traced relay did not serve the matches whole: $(tail -c 1500 "$tmp/load")"

# The calls it made; strace writes "PID name(args) = result" per call.
sed -nE 's/^[0-9]+ +([a-z_0-9]+)\(.*/\1/p' "$tmp/run/trace" | sort -u >"$tmp/made"
[[ -s "$tmp/made" ]] || fail "no calls traced"
outside=$(comm -23 "$tmp/made" "$tmp/lets")
[[ -z "$outside" ]] || fail "the relay makes calls the unit's filter refuses: $outside"
echo "the relay made $(wc -l <"$tmp/made") kinds of system call, all allowed by its unit"
