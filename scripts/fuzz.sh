#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) in build-fuzz/ and runs each on its seed corpus for a bounded time.
#   bash scripts/fuzz.sh [seconds per target] [target...]   (default: 20 s, all)
# New inputs go to build-fuzz/corpus/<target>; a finding is written to
# build-fuzz/findings/ and ends the script with an error. Put a finding's input
# into tests/fuzz/corpus/<target>/ with its fix.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(list_file skin_package site_recipes xml_scanner html_link_import feed_reader)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build-fuzz

# Qt keeps a few allocations for the life of the process; they are not leaks of ours.
# A 16 MiB quarantine still holds every input's freed memory for its whole run,
# so a use after free is found as before; the default 256 MiB makes each run
# fault in fresh pages instead, and the list target then runs at half the rate.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=16}
export QT_QPA_PLATFORM=offscreen
mkdir -p build-fuzz/findings
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  log="build-fuzz/fuzz_$t.log"
  if ! "build-fuzz/fuzz_$t" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=3072 -artifact_prefix="build-fuzz/findings/$t-" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz_$t: a finding, see build-fuzz/findings/" >&2
    exit 1
  fi
  runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -n 1 | awk '{print $2, $5}')
  read -r total secs <<<"${runs:-0 0}"
  echo "fuzz_$t: $total runs in $secs s ($(( total / (secs > 0 ? secs : 1) )) per second)"
done
