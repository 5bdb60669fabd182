#!/usr/bin/env bash
# Shared by the scripts in scripts/fuzz.d/ (each sources this file and calls qdx_fuzz once).
#
#   qdx_fuzz NAME LOOP_BUILD SECONDS [--self-seeds] [SEED_FILE...]
#
# With clang installed, the libFuzzer form of driver NAME is built into build-fuzz (clang,
# AddressSanitizer and UBSan, coverage on every module; the driver links the same module
# libraries as the program) and run for SECONDS over a corpus of the project's seeds: the
# given files, and with --self-seeds those that NAME_loop --seeds writes with the project's
# own writers. A driver that does not build, a fault, or a run past its memory limit
# (QDX_FUZZ_RSS_MB, 2048 MiB by default; single allocations past half of it count as a
# fault) fails the script, and so does a leak (LeakSanitizer: libFuzzer checks after every
# input that allocated more than it freed; scripts/lsan.supp lists the few leaks of
# libraries that are not ours). Only on a machine without clang does the mutation loop
# NAME_loop of LOOP_BUILD (the sanitizer build) run instead, and the script says so.
set -euo pipefail
qdx_fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LSAN_OPTIONS=suppressions=$qdx_fuzz_root/scripts/lsan.supp:print_suppressions=0

qdx_fuzz() {
  local name=$1 loopBuild=$2 secs=$3
  shift 3
  local selfSeeds=0
  if [ "${1:-}" = "--self-seeds" ]; then
    selfSeeds=1
    shift
  fi
  local rss=${QDX_FUZZ_RSS_MB:-2048}
  local malloc=$((rss / 2))
  local fuzzBuild=$qdx_fuzz_root/build-fuzz
  local out=$fuzzBuild/runs/$name
  local loop
  # The loop build may not exist (a clang machine needs it only for its seeds): an empty
  # answer, not a failed pipeline that would end the script without a word.
  loop=$( (find "$qdx_fuzz_root/$loopBuild/tests" -type f -name "${name}_loop" 2>/dev/null || true) | head -n 1)

  if ! command -v clang++ >/dev/null 2>&1; then
    echo "$name: no clang on this machine, so no libFuzzer: running the mutation loop for $secs s"
    [ -n "$loop" ] || { echo "$name: the mutation loop ${name}_loop is not built in $loopBuild" >&2; return 1; }
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:hard_rss_limit_mb=$rss:max_allocation_size_mb=$malloc:allocator_may_return_null=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$loop" "$secs" "$@"
    return
  fi

  mkdir -p "$out"
  if ! { cmake -S "$qdx_fuzz_root" -B "$fuzzBuild" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
           -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDX_SANITIZE=ON -DQDX_BUILD_TESTS=ON -DQDX_BUILD_BENCH=OFF \
           -DQDX_REQUIRE_LIBFUZZER=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link &&
         cmake --build "$fuzzBuild" -j "${jobs:-8}" --target "$name" "${name}_loop"; } >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log"
    echo "$name: the libFuzzer driver did not build (log: $out/build.log)" >&2
    return 1
  fi
  local driver
  driver=$(find "$fuzzBuild/tests" -type f -name "$name" | head -n 1)
  loop=$(find "$fuzzBuild/tests" -type f -name "${name}_loop" | head -n 1)
  rm -rf "$out/corpus" "$out/work"
  mkdir -p "$out/corpus" "$out/work"
  local f
  for f in "$@"; do cp "$f" "$out/corpus/"; done
  if [ "$selfSeeds" = 1 ]; then
    (cd "$out/work" && ASAN_OPTIONS=detect_leaks=1 "$loop" --seeds "$out/corpus") >"$out/seeds.log" 2>&1 ||
      { tail -n 20 "$out/seeds.log"; echo "$name: writing the seeds failed" >&2; return 1; }
  fi
  # The driver runs in a folder of its own: readers write their files beside it.
  if ! (cd "$out/work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$driver" -max_total_time="$secs" -rss_limit_mb="$rss" -malloc_limit_mb="$malloc" -timeout=20 \
        -max_len=1200000 -seed=1 -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus") >"$out/fuzz.log" 2>&1; then
    tail -n 40 "$out/fuzz.log"
    echo "$name: the fuzz run found a fault (log: $out/fuzz.log)" >&2
    return 1
  fi
  echo "$name (libFuzzer, $secs s, $(ls "$out/corpus" | wc -l) corpus files): $(grep -E '^Done' "$out/fuzz.log" | tail -n 1)"
}
