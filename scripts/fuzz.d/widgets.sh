#!/usr/bin/env bash
# Bounded fuzz run of the widgets and text helpers (texts cut, wrapped and scrolled into any
# box, edit lines fed any messages, lists and buttons of any geometry) on the sanitizer build.
# Usage: widgets.sh BUILD_DIR. QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
build=${1:-build-asan}
secs=${QDX_FUZZ_SECONDS:-20}
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tests/core/string_fuzz_loop" "$secs"
