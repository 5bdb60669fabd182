#!/usr/bin/env bash
# Bounded fuzz run of the region name dictionary reader ("tatotblx.pak": index, district
# blocks, character tables, pairs and follower lists), seeded with the dictionary our writer
# makes from the Chinese search fixture. Usage: input.sh BUILD_DIR (the sanitizer build, for
# the mutation loop on a machine without clang). QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
qdx_fuzz input_dict_fuzz "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-30}" --self-seeds
