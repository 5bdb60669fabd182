#!/usr/bin/env bash
# Map style sets (symbol and render files) written by our style builder into the program
# folder: the standard set under the plain names and the numbered sets of the skin settings.
# The navigator looks for the numbered sets (the map colour sets) in the resource folder of
# its screen size, so they are copied into each of those folders too.
set -euo pipefail
build=$1
out=$2
mkdir -p "$out"
"$build/tools/stylebuild/qdx-stylebuild" "$out"
for res in "$out"/RES_*_C; do
  [ -d "$res" ] || continue
  cp "$out"/wendmarknavirender_[0-9]*.dll "$out"/wendmarknavisymbol_[0-9]*.dll "$res"/
done
