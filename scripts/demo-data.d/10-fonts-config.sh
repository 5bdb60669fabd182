#!/usr/bin/env bash
# Fonts and the device configuration in the program folder: the bitmap and anti-aliased
# font files rendered from the WQY font in the code table order of a Debian input-method
# dictionary's character frequencies, and "NaviConfig.dll" for the 800 x 480 screen.
set -euo pipefail
build=$1
out=$2
mkdir -p "$out/RES_800x480_C"
"$build/tools/fontbuild/qdx-fontbuild" \
  --font /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc \
  --freq /usr/share/rime-data/pinyin_simp.dict.yaml \
  --out "$out"
slots=$(mktemp)
trap 'rm -f "$slots"' EXIT
cat > "$slots" <<'SLOTS'
# The demo unit: an 800 x 480 screen, the GPS on the serial reader at 4800 baud.
1=1
4=COM1:
5=4801
6=5
7=0
13=0
25=1
31=4
43=0
49=-1
60=200
SLOTS
"$build/tools/configbuild/qdx-configbuild" --in "$slots" --out "$out/RES_800x480_C/NaviConfig.dll"
