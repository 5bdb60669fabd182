# Start-up checks that every data file of the program is there before it runs. Some of them
# have no writer yet (the handwriting and phrase libraries): until their
# tools add their own steps, an empty file stands in for each one that is still missing, so
# that the program starts on the demo data. Nothing reads them yet. The search data
# (NAVIPOI.TLF, NAVIDIST.TLF, NAVICODE.TLF, POI99.TLF, RDCRS99.TLF) comes from the map step.
set -euo pipefail
out=$2
mkdir -p "$out/POI_DATA"
for name in NAVICODE.TLF NAVIDIST.TLF NAVIPOI.TLF; do
  if [ ! -s "$out/$name" ]; then
    echo "missing search data $name: the map step did not write it" >&2
    exit 1
  fi
done
for name in WendMarkRWRS.dll Phrase2.dll; do
  if [ ! -e "$out/$name" ]; then
    : > "$out/$name"
    echo "placeholder $name (no writer yet)"
  fi
done
