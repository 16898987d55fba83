#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# tools/run-on-local-vnc.sh, as tools/run.sh runs Tarvin without a display: while the
# display is up, the only socket listening on the VNC port is 127.0.0.1's and it greets
# as a VNC server; Tarvin paints its window there (and ends after that first paint); once
# it has ended, nothing listens on the port any more.
# Exits 77 (skipped) when Xvnc or ss is missing, or no port of 5990-5999 is free.
set -uo pipefail

tarvin=${1:?usage: local_vnc_check.sh TARVIN_BINARY FIRST_PAINT_EXIT}
first_paint=${2:?usage: local_vnc_check.sh TARVIN_BINARY FIRST_PAINT_EXIT}
script="$(dirname "$0")/../../tools/run-on-local-vnc.sh"
for tool in Xvnc ss; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

listening() { ss -ltnH "sport = :$1"; }

port=
for candidate in $(seq 5990 5999); do
  if [ -z "$(listening "$candidate")" ]; then
    port=$candidate
    break
  fi
done
if [ -z "$port" ]; then
  echo "SKIP: no free port in 5990-5999"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Run on the display: note what listens on the port and the server's greeting, then
# become Tarvin.
probe='ss -ltnH "sport = :$1" > "$2/listeners"
exec 3<> "/dev/tcp/127.0.0.1/$1" && head -c 12 <&3 > "$2/greeting"
exec 3<&-
shift 2
exec "$@"'
TARVIN_VNC_PORT=$port timeout 60 bash "$script" bash -c "$probe" probe "$port" "$work" \
  env LD_PRELOAD="$first_paint" "$tarvin" > "$work/output" 2>&1
status=$?

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

[ "$status" -eq 0 ] || fail "Tarvin did not paint on the display and end (status $status): $(cat "$work/output")"
if [ ! -s "$work/listeners" ]; then
  fail "nothing listened on port $port"
else
  while read -r _ _ _ local _; do
    [ "$local" = "127.0.0.1:$port" ] || fail "listening on $local, not on 127.0.0.1 alone"
  done < "$work/listeners"
fi
[ "$(head -c 4 "$work/greeting" 2> /dev/null)" = "RFB " ] || fail "127.0.0.1:$port did not greet as a VNC server"
grep -q "127.0.0.1:$port" "$work/output" || fail "the address to connect to was not said: $(cat "$work/output")"
[ -z "$(listening "$port")" ] || fail "port $port still listened on after the program ended"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
