#!/usr/bin/env bash
# Bounded fuzz run of the record-file and container readers (settings, parameter and
# exchange files, layout container, picture cache, colour container, start-up pictures),
# seeded with the files the program's own writers make. Usage: corefiles.sh BUILD_DIR (the
# sanitizer build, for the mutation loop on a machine without clang). QDX_FUZZ_SECONDS sets
# the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
qdx_fuzz corefiles_fuzz "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-30}" --self-seeds
