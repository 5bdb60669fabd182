#!/usr/bin/env bash
# Builds the navigator with ThreadSanitizer (clang) into build-tsan and runs the tests there,
# every report failing its entry. Usage: tsan.sh [CTEST_REGEX]  (all entries without one;
# the threaded programs: tsan.sh 'gps|loc_receiver|platform|screens_gps|frame|controller').
# The reports go to build-tsan/tsan/ (one file per process). scripts/test.sh runs it last.
# QDX_JOBS caps the parallel build and test jobs (every core otherwise).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
jobs=${QDX_JOBS:-$jobs}
CC=clang CXX=clang++ qdx_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDX_SANITIZE_THREAD=ON \
  -DQDX_BUILD_TESTS=ON -DQDX_BUILD_BENCH=OFF -DQDX_BUILD_FUZZ=OFF
bash scripts/make-demo-data.sh build-tsan build-tsan/demo
rm -rf build-tsan/tsan
mkdir -p build-tsan/tsan
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/scripts/tsan.supp log_path=$here/build-tsan/tsan/report"
args=(-j "$jobs" --output-on-failure --timeout 1800)
[ $# -gt 0 ] && args+=(-R "$1")
# This clang's sanitizer needs its shadow memory where a kernel with more address-space
# randomisation may map programs: the tests run without randomisation where the kernel allows.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
status=0
(cd build-tsan && "${norandom[@]}" ctest "${args[@]}") | tee build-tsan/ctest.log || status=$?
reports=$(ls build-tsan/tsan | wc -l)
# The reports themselves, so that a race seen only on another machine can be read from its log.
for r in build-tsan/tsan/*; do [ -e "$r" ] && { echo "== $r"; head -n 80 "$r"; }; done
echo "thread sanitizer: $(grep -E 'tests passed|tests failed' build-tsan/ctest.log | tail -1); $reports report file(s) in build-tsan/tsan"
exit $status
