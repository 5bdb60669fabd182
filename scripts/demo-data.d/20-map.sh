#!/usr/bin/env bash
# Compiles the committed OpenStreetMap extract of Monaco into the program folder: the map
# files and the transit point database. Usage: 20-map.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
"$build/tools/mapc/qdx-mapc" "$here/data/monaco.osm.pbf" "$out"
