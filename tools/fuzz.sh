#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the fuzz targets of tests/fuzz with clang in build-fuzz/ and runs each for
# SECONDS (default 60) from its seed corpus. Fails when any target finds a crash; the
# input that did it is left in build-fuzz/findings/<target>/.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

bash tools/install-deps.sh

dir=build-fuzz
targets=(hex_text_parse_fuzzer hex_text_round_trip_fuzzer view_lines_fuzzer structures_fuzzer medium_attach_fuzzer
         qemu_info_json_fuzzer journal_record_fuzzer journal_segment_fuzzer)

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIN_BUILD_FUZZERS=ON
cmake --build "$dir" --target "${targets[@]}" -j"$(nproc)"

# The runs grow their corpus in a scratch copy, so the repository's seeds stay as they are.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=()
for target in "${targets[@]}"; do
  corpus="$scratch/$target"
  findings="$dir/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -R "tests/fuzz/corpus/$target/." "$corpus/"
  echo "== $target: ${seconds}s"
  if ! "$dir/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
         -artifact_prefix="$findings/" "$corpus"; then
    failed+=("$target")
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz targets that found a crash: ${failed[*]} (inputs in $dir/findings/)" >&2
  exit 1
fi
echo "no crashes in ${#targets[@]} fuzz targets"
