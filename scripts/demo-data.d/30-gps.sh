#!/usr/bin/env bash
# The GPS emulation file of the program folder (played when the device configuration
# switches emulation on). Usage: 30-gps.sh BUILD_DIR OUT_DIR
set -euo pipefail
out=$2
cp "$(dirname "$0")/../../data/GPS_EMU.LOG" "$out/GPS_EMU.LOG"
