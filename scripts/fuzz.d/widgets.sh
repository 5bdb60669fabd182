#!/usr/bin/env bash
# Bounded fuzz run of the widgets and text helpers (texts cut, wrapped and scrolled into any
# box, edit lines fed any messages, lists and buttons of any geometry). Usage: widgets.sh
# BUILD_DIR (the sanitizer build, for the mutation loop on a machine without clang).
# QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../fuzz.sh"
qdx_fuzz string_fuzz "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-20}"
