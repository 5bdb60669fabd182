#!/usr/bin/env bash
# Fuzzes the map file reader (opener, index, block cache, layer views) for a bounded time
# under AddressSanitizer and UBSan: with clang's libFuzzer when clang and its fuzzer runtime
# are installed, else with the mutation loop driver of the sanitizer build given as $1.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
asan=$here/${1:-build-asan}
secs=${QDX_FUZZ_SECONDS:-40}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fuzzdir=$here/build-fuzz
if command -v clang++ >/dev/null 2>&1 &&
   cmake -S "$here" -B "$fuzzdir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDX_SANITIZE=ON -DQDX_BUILD_BENCH=OFF \
         -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null 2>&1 &&
   cmake --build "$fuzzdir" --target fuzz_map_file fuzz_map_loop >/dev/null 2>&1; then
  corpus=$fuzzdir/corpus-mapdata
  mkdir -p "$corpus"
  "$fuzzdir/tests/mapdata/fuzz_map_loop" --seeds "$corpus"
  (cd "$fuzzdir" && ./tests/mapdata/fuzz_map_file -max_total_time="$secs" -max_len=200000 \
      -print_final_stats=1 "$corpus" 2>&1 | tail -n 4)
  echo "mapdata fuzz (libFuzzer, $secs s): no fault"
else
  echo "mapdata fuzz: libFuzzer not available, running the mutation loop driver"
  "$asan/tests/mapdata/fuzz_map_loop" "$secs"
fi
