#!/usr/bin/env bash
# Bounded mutation run over the font files and the device configuration container.
# Usage: gfx.sh BUILD_DIR (the sanitizer build). QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
build=${1:-build-asan}
secs=${QDX_FUZZ_SECONDS:-30}
"$build/tests/gfx/gfx_files_fuzz_loop" "$secs"
