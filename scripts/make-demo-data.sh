#!/usr/bin/env bash
# Makes the program folder the navigator runs on: map files compiled from the committed
# OpenStreetMap extract, fonts, resource containers, configuration and voice data, each
# written by our own tools. Usage: make-demo-data.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
mkdir -p "$out"
# Each data tool adds its step to scripts/demo-data.d/, run in name order.
for step in "$(dirname "$0")"/demo-data.d/*.sh; do
  [ -e "$step" ] || continue
  bash "$step" "$build" "$out"
done
