#!/usr/bin/env bash
# Bounded fuzz run of the voice files (the voice pack and single wave files), seeded with
# files the driver writes in their layouts. Usage: voice.sh BUILD_DIR (the sanitizer build,
# for the mutation loop on a machine without clang). QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
qdx_fuzz voice_fuzz "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-30}" --self-seeds
