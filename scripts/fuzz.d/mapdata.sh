#!/usr/bin/env bash
# Bounded fuzz run of the map file reader (opener, index, block cache, layer views), seeded
# with the files of the small test map and damaged copies of them. Usage: mapdata.sh
# BUILD_DIR (the sanitizer build, for the mutation loop on a machine without clang).
# QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
qdx_fuzz fuzz_map "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-40}" --self-seeds
