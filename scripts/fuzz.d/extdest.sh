#!/usr/bin/env bash
# Bounded fuzz run of the external destination input (sentences, copy-data records and
# "dest.tlf" files of any content) on the sanitizer build. Usage: extdest.sh BUILD_DIR.
# QDX_FUZZ_SECONDS sets the time. The program's own refusal lines are left out of the log.
set -euo pipefail
build=${1:-build-asan}
secs=${QDX_FUZZ_SECONDS:-20}
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tests/core/extdest_fuzz_loop" "$secs" 2>&1 |
  { grep -v -E "^qdxnavi: (message box|external destination|route planner|start-up|shut-down)" || true; }
