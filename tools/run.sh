#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds Tarvin (installing missing packages first) and starts it.
#   tools/run.sh [--read-only] [DISK...]    without DISK: the built-in demo machine
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

# An existing build/ keeps its own settings (tests on or off); only the program is built.
if [ -f build/CMakeCache.txt ]; then
  cmake build >/dev/null
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIN_BUILD_TESTS=OFF \
        -DTARVIN_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build build --target tarvin -j"$(nproc)"

# Without a display, a VNC display that only this machine reaches: Tarvin often runs as
# root here, and Qt's own VNC platform would serve it to the whole network.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found."
  exec bash tools/run-on-local-vnc.sh build/bin/tarvin "$@"
fi
exec build/bin/tarvin "$@"
