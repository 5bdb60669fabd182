#!/usr/bin/env bash
# Bounded fuzz run of the search engine's file readers (point-of-interest file and name
# index, road-crossing file, district and category tables). Usage: search.sh BUILD_DIR (the
# sanitizer build). With clang the driver is built with libFuzzer over seeds the loop driver
# writes; a libFuzzer build that fails fails the run. Without clang the sanitizer build's
# mutation loop runs. QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
build=${1:-build-asan}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
secs=${QDX_FUZZ_SECONDS:-30}
out="$build/fuzz/search"
mkdir -p "$out/corpus"
export QDX_SEARCH_FUZZ_DIR="$out/work"
trap 'rm -rf "$out/work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/tests/search/fuzz_search_loop" --seeds "$out/corpus"
if command -v clang++ >/dev/null 2>&1; then
  srcs=("$root"/platform/*.cpp "$root"/base/*.cpp "$root"/mapdata/*.cpp "$root"/search/*.cpp
        "$root"/tools/mapwriter/mapwriter.cpp "$root"/tools/searchc/sc_encode.cpp "$root"/tools/searchc/sc_text.cpp
        "$root"/tools/searchc/sc_fixture.cpp "$root"/tools/searchc/sc_map.cpp "$root"/tests/search/fuzz_search.cpp)
  if ! clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
       -DQDX_LIBFUZZER -DQDX_SOURCE_DIR="\"$root\"" -I"$root" -I"$build/generated" "${srcs[@]}" \
       $(pkg-config --libs libpng sdl2 2>/dev/null) -lz -lpthread -o "$out/search_fuzz" 2>"$out/build.log"; then
    tail -n 40 "$out/build.log"
    echo "search fuzz: the libFuzzer build failed" >&2
    exit 1
  fi
  "$out/search_fuzz" -max_total_time="$secs" -max_len=400000 -timeout=20 -rss_limit_mb=4096 -seed=1 \
    "$out/corpus" 2>"$out/fuzz.log" || { tail -n 40 "$out/fuzz.log"; exit 1; }
  echo "search fuzz (libFuzzer): $(grep -E '^Done|DONE' "$out/fuzz.log" | tail -1)"
else
  "$build/tests/search/fuzz_search_loop" "$secs"
fi
