#!/usr/bin/env bash
# Installs, builds and runs every test: a normal build, then the same tests under
# AddressSanitizer and UBSan, then the fuzz drivers for a bounded time, then the tests under
# ThreadSanitizer (scripts/tsan.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
qdx_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDX_BUILD_TESTS=ON
bash scripts/make-demo-data.sh build build/demo
# The long programs run as shards (cmake/qdx.cmake): no entry takes much more than a
# minute or two on a busy machine; the limit catches a hang, not a slow machine.
(cd build && ctest -j "$jobs" --output-on-failure --timeout 600) | tee build/ctest.log
qdx_build build-asan -DCMAKE_BUILD_TYPE=Debug -DQDX_SANITIZE=ON -DQDX_BUILD_TESTS=ON -DQDX_BUILD_BENCH=OFF
# Leaks fail the run like any other fault (LeakSanitizer, at the end of every process the
# tests start, the data tools of the demo data too); scripts/lsan.supp lists the few in
# libraries that are not ours.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp:print_suppressions=0
bash scripts/make-demo-data.sh build-asan build-asan/demo
# The screen programs restart the whole navigator for every case, which the sanitizer slows
# several times over: their longest entries take two to three minutes on a busy machine, so
# the limit there only catches a hang.
(cd build-asan && ctest -j "$jobs" --output-on-failure --timeout 900) | tee build-asan/ctest.log
# Fuzz drivers register themselves under scripts/fuzz.d/ (each runs for a bounded time, as
# libFuzzer built with clang in build-fuzz; see scripts/fuzz.sh).
for f in scripts/fuzz.d/*.sh; do
  [ -e "$f" ] || continue
  bash "$f" build-asan
done
# The GPS reader, port search, route demonstration and audio threads against the screens.
bash scripts/tsan.sh
echo "normal build:    $(grep -E 'tests passed|tests failed' build/ctest.log | tail -1)"
echo "sanitizer build: $(grep -E 'tests passed|tests failed' build-asan/ctest.log | tail -1)"
echo "thread build:    $(grep -E 'tests passed|tests failed' build-tsan/ctest.log | tail -1)"
# A test program with a skipped case is listed by CTest as not run; name them here too.
for log in build/ctest.log build-asan/ctest.log build-tsan/ctest.log; do
  # grep finds nothing on a run without skips; that is not a failure of the run.
  skipped=$( (grep -E '\(Skipped\)' "$log" || true) | sed -E 's/^[[:space:]]*[0-9]+ - //; s/ \(Skipped\)//' | tr '\n' ' ')
  [ -z "$skipped" ] || echo "skipped in $(dirname "$log"): $skipped"
done
