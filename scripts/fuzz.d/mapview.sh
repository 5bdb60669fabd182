#!/usr/bin/env bash
# Bounded fuzz run of the style file readers and the style lookups, seeded with the style
# files of the demo data (made by test.sh in BUILD_DIR/demo). Usage: mapview.sh BUILD_DIR
# (the sanitizer build). QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
build=${1:-build-asan}
seeds=("$qdx_fuzz_root/$build"/demo/wendmarknavi*.dll)
[ -f "${seeds[0]}" ] || { echo "mapview fuzz: no style files in $build/demo (make the demo data first)" >&2; exit 1; }
qdx_fuzz mapview_style_fuzz "$build" "${QDX_FUZZ_SECONDS:-30}" "${seeds[@]}"
