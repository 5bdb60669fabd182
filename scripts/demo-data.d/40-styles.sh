#!/usr/bin/env bash
# Map style sets (symbol and render files) written by our style builder into the program
# folder: the standard set under the plain names and the numbered sets of the skin settings.
set -euo pipefail
build=$1
out=$2
mkdir -p "$out"
"$build/tools/stylebuild/qdx-stylebuild" "$out"
