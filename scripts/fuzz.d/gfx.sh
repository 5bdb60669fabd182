#!/usr/bin/env bash
# Bounded fuzz run of the font files, the device configuration container and wave images,
# seeded with files the driver writes in their layouts. Usage: gfx.sh BUILD_DIR (the
# sanitizer build, for the mutation loop on a machine without clang). QDX_FUZZ_SECONDS sets
# the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
qdx_fuzz gfx_files_fuzz "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-30}" --self-seeds
