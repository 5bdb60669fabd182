#!/usr/bin/env bash
# Bounded fuzz run of the NMEA parser and the stream feed on raw byte streams.
# Usage: gps.sh BUILD_DIR (the sanitizer build). With clang and libFuzzer the driver is built
# with them; otherwise the build's own mutation loop runs. QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
build=${1:-build-asan}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
secs=${QDX_FUZZ_SECONDS:-30}
out="$build/fuzz/gps"
mkdir -p "$out/corpus"
seeds=()
for f in "$root"/../shared/testdata/nmea/*.log "$root"/data/GPS_EMU.LOG; do
  [ -f "$f" ] && seeds+=("$f")
done
srcs=("$root"/positioning/gps_nmea.cpp "$root"/positioning/gps_state.cpp "$root"/positioning/gps_stream.cpp
      "$root"/tests/positioning/gps_nmea_fuzz.cpp)
if command -v clang++ >/dev/null 2>&1 &&
   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
     -DQDX_LIBFUZZER -I"$root" "${srcs[@]}" -o "$out/gps_nmea_fuzz" 2>"$out/build.log"; then
  for f in "${seeds[@]}"; do cp "$f" "$out/corpus/"; done
  ASAN_OPTIONS=detect_leaks=0 "$out/gps_nmea_fuzz" -max_total_time="$secs" -max_len=4096 -timeout=10 \
    -seed=1 "$out/corpus" 2>"$out/fuzz.log" || { tail -n 40 "$out/fuzz.log"; exit 1; }
  echo "gps fuzz (libFuzzer): $(grep -E '^Done|DONE' "$out/fuzz.log" | tail -1)"
else
  "$build/tests/positioning/gps_nmea_fuzz_loop" "$secs" "${seeds[@]}"
fi
