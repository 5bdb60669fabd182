#!/usr/bin/env bash
# Builds the Chinese search fixture (data/search-fixture) into its own map folder beside the
# program's, for trying the search engine on Chinese names with qdx-search:
#   build/tools/searchq/qdx-search demo/search-fixture type 北京饭店 --district 110000
# Usage: 25-search-fixture.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$out/search-fixture"
mkdir -p "$out/search-fixture"
"$build/tools/searchc/qdx-searchc" --fixture "$here/data/search-fixture" --out "$out/search-fixture"
