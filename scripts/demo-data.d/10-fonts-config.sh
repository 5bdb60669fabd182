#!/usr/bin/env bash
# Fonts and the device configuration in the program folder: the bitmap and anti-aliased
# font files rendered from the WQY font (the half-width Latin cells from DejaVu Sans Mono,
# which keeps its letters apart at 12 pixels) in the code table order of a Debian input-method
# dictionary's character frequencies, and "NaviConfig.dll" in the resource folder of every
# screen size, each naming its own screen type (480 x 640 has none: it takes the system size).
set -euo pipefail
# The .PCH subsets hold as many glyphs as the screens that use the large fonts preload from
# the .PRF (1200 on 800 x 480, 640 x 480 and 480 x 640), not more resident memory than that.
build=$1
out=$2
mkdir -p "$out"
"$build/tools/fontbuild/qdx-fontbuild" \
  --font /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc \
  --freq /usr/share/rime-data/pinyin_simp.dict.yaml \
  --latin /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf \
  --preload 1200 \
  --out "$out"
# The slot values of the demo unit, key table included; each folder adds its screen type.
units="$(dirname "${BASH_SOURCE[0]}")/../../tools/configbuild/demo-unit.slots"
slots=$(mktemp)
trap 'rm -f "$slots"' EXIT
# folder:screen type
for entry in 320x240:1 400x234:2 480x234:3 640x480:4 800x480:5 480x272:6 400x240:7 480x240:11 480x640:100; do
  folder=${entry%%:*}
  type=${entry##*:}
  mkdir -p "$out/RES_${folder}_C"
  { cat "$units"; echo "6=$type"; } > "$slots"
  "$build/tools/configbuild/qdx-configbuild" --in "$slots" --out "$out/RES_${folder}_C/NaviConfig.dll"
done
