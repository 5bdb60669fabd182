#!/usr/bin/env bash
# Bounded fuzz run of the headless input script and registry file parsers.
# Usage: platform.sh BUILD_DIR (the sanitizer build). With clang and libFuzzer the driver is
# built with them over the platform sources; otherwise the build's own mutation loop runs.
# QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
build=${1:-build-asan}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
secs=${QDX_FUZZ_SECONDS:-30}
out="$build/fuzz/platform"
mkdir -p "$out/corpus"
seeds=("$root/data/demo.script")
srcs=("$root"/platform/*.cpp "$root/tests/platform/text_inputs_fuzz.cpp")
if command -v clang++ >/dev/null 2>&1 &&
   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
     -DQDX_LIBFUZZER -I"$root" "${srcs[@]}" -lpng -lpthread -o "$out/platform_text_fuzz" 2>"$out/build.log"; then
  for f in "${seeds[@]}"; do cp "$f" "$out/corpus/"; done
  ASAN_OPTIONS=detect_leaks=0 "$out/platform_text_fuzz" -max_total_time="$secs" -max_len=4096 -timeout=10 \
    -seed=1 "$out/corpus" 2>"$out/fuzz.log" || { tail -n 40 "$out/fuzz.log"; exit 1; }
  echo "platform fuzz (libFuzzer): $(grep -E '^Done|DONE' "$out/fuzz.log" | tail -1)"
else
  "$build/tests/platform/platform_text_fuzz_loop" "$secs" "${seeds[@]}"
fi
