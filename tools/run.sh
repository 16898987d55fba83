#!/usr/bin/env bash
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

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: showing Tarvin through Qt's VNC platform; connect a VNC viewer to localhost:5900."
  export QT_QPA_PLATFORM=vnc
fi
exec build/bin/tarvin "$@"
