#!/usr/bin/env bash
# Bounded fuzz run of the NMEA parser and the stream feed on raw byte streams, seeded with
# the real receiver logs of the test data and the demo's emulation log. Usage: gps.sh
# BUILD_DIR (the sanitizer build, for the mutation loop on a machine without clang).
# QDX_FUZZ_SECONDS sets the time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/fuzz.sh"
qdx_fuzz gps_nmea_fuzz "${1:-build-asan}" "${QDX_FUZZ_SECONDS:-30}" "$root"/tests/positioning/data/nmea/*.log "$root/data/GPS_EMU.LOG"
