#!/usr/bin/env bash
# Bounded fuzz run of the record-file and container readers (settings, parameter and
# exchange files, layout container, picture cache, colour container, start-up pictures).
# Usage: corefiles.sh BUILD_DIR (the sanitizer build). With clang and libFuzzer the driver is
# built with them over seeds the driver writes itself; otherwise the build's own mutation
# loop runs. QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
build=${1:-build-asan}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
secs=${QDX_FUZZ_SECONDS:-30}
out="$build/fuzz/corefiles"
mkdir -p "$out/corpus"
# The files the readers are fed live here while the run lasts.
export QDX_COREFILES_FUZZ_DIR="$out/work"
trap 'rm -rf "$out/work"' EXIT
srcs=("$root"/platform/*.cpp "$root"/layouts/*.cpp "$root"/gfx/*.cpp
      "$root"/core/files/hmi_paramfile.cpp "$root"/core/files/hmi_params.cpp "$root"/core/files/hmi_records.cpp
      "$root"/core/hmi_texts.cpp "$root"/core/hmi_resources.cpp
      "$root"/tests/core/corefiles_fuzz_sizes.cpp
      "$root"/tools/resbuild/resbuild.cpp "$root"/tests/core/corefiles_fuzz.cpp)
"$build/tests/core/corefiles_fuzz_loop" --seeds "$out/corpus"
# The seeds carry the engine's settings stamp; the stand-alone build has its own, so its
# settings seed exercises the reset path, and the mutations reach the rest.
if command -v clang++ >/dev/null 2>&1 &&
   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
     -DQDX_LIBFUZZER -DQDX_SOURCE_DIR="\"$root\"" -I"$root" -I"$build/generated" $(pkg-config --cflags freetype2) "${srcs[@]}" \
     $(pkg-config --libs freetype2 libpng sdl2 2>/dev/null) -lz -lpthread -o "$out/corefiles_fuzz" 2>"$out/build.log"; then
  ASAN_OPTIONS=detect_leaks=0 "$out/corefiles_fuzz" -max_total_time="$secs" -max_len=1200000 -timeout=20 \
    -rss_limit_mb=4096 -seed=1 "$out/corpus" 2>"$out/fuzz.log" || { tail -n 40 "$out/fuzz.log"; exit 1; }
  echo "corefiles fuzz (libFuzzer): $(grep -E '^Done|DONE' "$out/fuzz.log" | tail -1)"
else
  "$build/tests/core/corefiles_fuzz_loop" "$secs"
fi
