#!/usr/bin/env bash
# The GPS emulation file of the program folder (played when the device configuration
# switches emulation on). The committed receiver log was recorded far from the
# demonstration map, so where the map and the drive generator are built the folder gets
# a drive along Monaco's roads instead, at a fix a second, and the map follows a vehicle
# on it. Usage: 30-gps.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
drivegen="$build/tools/drivegen/qdx-drivegen"
if [ -x "$drivegen" ] && [ -f "$out/NAVIMAP.TLF" ]; then
  "$drivegen" --map "$out" --start 7.4215,43.7300 --length 4000 --speed 10 --out "$out/GPS_EMU.LOG"
else
  cp "$(dirname "$0")/../../data/GPS_EMU.LOG" "$out/GPS_EMU.LOG"
fi
