#!/usr/bin/env bash
# Bounded fuzz run of the search engine's file readers (point-of-interest file and its name
# index, road-crossing file, district and category tables), seeded with the Chinese
# fixture's files. Usage: search.sh BUILD_DIR (the sanitizer build, for the mutation loop on
# a machine without clang). QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
qdx_fuzz fuzz_search "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-30}" --self-seeds
