#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs PROGRAM [ARGS...] on a virtual X display shown by VNC to this machine only:
# TigerVNC's Xvnc listening on 127.0.0.1 (port $TARVIN_VNC_PORT, default 5900), never on
# the network. Qt's own VNC platform would listen on every interface, and it has no
# option to bind one. Ends the display with the program and exits with its status.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: run-on-local-vnc.sh PROGRAM [ARGS...]" >&2
  exit 2
fi
if ! command -v Xvnc > /dev/null; then
  echo "run-on-local-vnc.sh: Xvnc is missing (package tigervnc-standalone-server)" >&2
  exit 1
fi
port=${TARVIN_VNC_PORT:-5900}

work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2> /dev/null || true
    wait "$server" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a free display number and writes it once the server is ready.
Xvnc -displayfd 3 -interface 127.0.0.1 -rfbport "$port" -SecurityTypes None -nolisten tcp \
     -geometry 1280x800 -depth 24 3> "$work/display" 2> "$work/xvnc.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2> /dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "run-on-local-vnc.sh: Xvnc did not start:" >&2
  cat "$work/xvnc.log" >&2
  exit 1
fi

echo "Showing on VNC at 127.0.0.1:$port, reachable from this machine only (no password:" \
     "anyone logged in here may connect); from elsewhere: ssh -L $port:127.0.0.1:$port"
status=0
env -u WAYLAND_DISPLAY DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
