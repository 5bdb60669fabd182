#!/usr/bin/env bash
# Writes the point-of-interest package (POI_DATA/NSI.POC, POI_DATA/P*.POI, POICAT.TLF) into
# the program folder from the OpenStreetMap extract (names in UTF-8: GBK lacks their
# accented letters) and into the search fixture's folder from the fixture (GBK). Nothing in
# the program opens it; read it back with, for example:
#   build/tools/poipack/qdx-poipack --read demo/search-fixture near 3 116.416 39.928
# Usage: 26-poi-package.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
"$build/tools/poipack/qdx-poipack" --osm "$here/data/monaco.osm.pbf" --out "$out" --utf8
"$build/tools/poipack/qdx-poipack" --fixture "$here/data/search-fixture" --out "$out/search-fixture"
