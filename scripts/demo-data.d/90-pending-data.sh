# Start-up checks that every data file of the program is there before it runs. Some of them
# have no writer yet (the search data, the voice pack, the handwriting and phrase
# libraries): until their tools add their own steps, an empty file stands in for each one
# that is still missing, so that the program starts on the demo data. Nothing reads them yet.
set -euo pipefail
out=$2
mkdir -p "$out/POI_DATA"
for name in NAVICODE.TLF NAVIDIST.TLF NAVIPOI.TLF VOICEWAVE.VPK WendMarkRWRS.dll Resource4_8.irf Phrase2.dll; do
  if [ ! -e "$out/$name" ]; then
    : > "$out/$name"
    echo "placeholder $name (no writer yet)"
  fi
done
