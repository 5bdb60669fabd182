#!/usr/bin/env bash
# Bounded fuzz run of the headless input script and registry file parsers, seeded with the
# demo's script. Usage: platform.sh BUILD_DIR (the sanitizer build, for the mutation loop on
# a machine without clang). QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/fuzz.sh"
qdx_fuzz platform_text_fuzz "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-30}" "$root/data/demo.script"
