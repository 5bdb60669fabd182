#!/usr/bin/env bash
# Bounded fuzz run of the external destination input (sentences, copy-data records and
# "dest.tlf" files of any content) on a started program, seeded with valid sentences for the
# test map. Usage: extdest.sh BUILD_DIR (the sanitizer build, for the mutation loop on a
# machine without clang). QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
qdx_fuzz extdest_fuzz "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-20}" --self-seeds
