#!/usr/bin/env bash
# The region name dictionary "tatotblx.pak" of the keyword search: the whole country's
# division names (data/districts), the Chinese search fixture's places and the Monaco
# extract's districts, points of interest and roads.
# Usage: 35-namedict.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
"$build/tools/namedict/qdx-namedict" --divisions "$here/data/districts" --fixture "$here/data/search-fixture" \
  --osm "$here/data/monaco.osm.pbf" --out "$out/tatotblx.pak"
