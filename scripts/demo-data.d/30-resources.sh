#!/usr/bin/env bash
# Resource containers drawn and written by our resource builder into the program folder:
# the layout container, picture cache and start-up pictures of every screen size (one
# RES_<size>_C folder each) and the colour container "NaviColor.dll".
# Usage: 30-resources.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
"$build/tools/resbuild/qdx-resbuild" --pictures "$here/data/resbuild/pictures.txt" --out "$out"
