#!/usr/bin/env bash
# Map style sets (symbol and render files) written by our style builder into the program
# folder: the standard set under the plain names and the numbered sets of the skin settings.
# The navigator looks for the numbered sets (the map colour sets) in the resource folder of
# its screen size, so they are copied into each of those folders too. The large screens
# (800x480, 640x480, 480x640) load only the large fonts, so their folders get the sets whose
# texts are in the large size.
set -euo pipefail
build=$1
out=$2
mkdir -p "$out"
"$build/tools/stylebuild/qdx-stylebuild" "$out"
large=$(mktemp -d)
trap 'rm -rf "$large"' EXIT
"$build/tools/stylebuild/qdx-stylebuild" --large-text "$large"
for res in "$out"/RES_*_C; do
  [ -d "$res" ] || continue
  from=$out
  case "$(basename "$res")" in
    RES_800x480_C | RES_640x480_C | RES_480x640_C) from=$large ;;
  esac
  cp "$from"/wendmarknavirender_[0-9]*.dll "$from"/wendmarknavisymbol_[0-9]*.dll "$res"/
done
