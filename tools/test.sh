#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds Tarvin with its tests and runs them all.
#   tools/test.sh              the normal build, in build/
#   tools/test.sh --sanitize   with AddressSanitizer and UBSan, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

dir=build
# Explicit, since tools/run.sh may have made build/ without tests.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIN_SANITIZE=OFF -DTARVIN_BUILD_TESTS=ON -DTARVIN_BUILD_BENCHMARKS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DTARVIN_SANITIZE=ON -DTARVIN_BUILD_TESTS=ON -DTARVIN_BUILD_BENCHMARKS=OFF)
  # The command-line tests preload the start-up benchmark's first-paint exit into the
  # program, which puts it ahead of the sanitizer's runtime.
  export ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0
fi

cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
