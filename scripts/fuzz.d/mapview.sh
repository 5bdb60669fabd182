#!/usr/bin/env bash
# Bounded fuzz run of the style file readers and the style lookups, seeded with the style
# files of the demo data. Usage: mapview.sh BUILD_DIR (the sanitizer build).
# QDX_FUZZ_SECONDS sets the time (30 s by default).
set -euo pipefail
build=${1:-build-asan}
secs=${QDX_FUZZ_SECONDS:-30}
seeds=()
for f in "$build"/demo/wendmarknavi*.dll; do
  [ -f "$f" ] && seeds+=("$f")
done
"$build/tests/mapview/mapview_style_fuzz_loop" "$secs" "${seeds[@]}"
