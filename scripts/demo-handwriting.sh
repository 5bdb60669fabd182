#!/usr/bin/env bash
# A name written by hand on the keyword search, headless at 800x480, on the Chinese search
# fixture: a copy of the demo program folder takes the fixture's search map and a unit with
# handwriting (device slot 44, whose settings words put both text fields on the handwriting
# panel), the region choice goes down to 东城区, then 新 and 桥 are written into the pad
# from the recogniser fixtures' ink (qdx-imedemo --emit-ink): 新 picked from its candidate
# cell, 桥 committed by the writing delay; the search key fills the list and its first row,
# 中国石油北新桥加油站, opens on the map. Frames go to DEMO/frames/handwriting.
# Usage: scripts/demo-handwriting.sh [BUILD_DIR [DEMO_DIR]] (after make-demo-data.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
demo=${2:-$here/demo}
[ -d "$demo/search-fixture" ] || { echo "no search fixture in $demo: run scripts/make-demo-data.sh first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$work/program
cp -r "$demo" "$program"
rm -rf "$program/frames" "$program/search-fixture" "$program/NaviParams.tlf" "$program/POI_DATA"
cp -r "$demo"/search-fixture/* "$program/"
slots=$work/unit.slots
{ cat "$here/tools/configbuild/demo-unit.slots"; echo "6=5"; echo "44=2"; } > "$slots"
"$build/tools/configbuild/qdx-configbuild" --in "$slots" --out "$program/RES_800x480_C/NaviConfig.dll"

# The writing pad of the 800x480 keyword search: the right half under the candidate row.
pad=400,179,400,240
ink=$here/tests/input/fixtures/ink
tap() { printf 'pen down %s %s\npen up %s %s\nwait %s\n' "$1" "$2" "$1" "$2" "${3:-800}"; }
script=$work/handwriting.script
{
  echo "wait 1500"
  tap 595 448 1500          # accept the notice
  echo "key F12"            # the keyword search
  echo "wait 800"
  echo "snapshot 01-keyword-handwriting"
  tap 707 91                # the region button
  tap 350 150               # 北京市
  tap 350 150               # 市辖区
  tap 350 150 1500          # 东城区, back to the search
  echo "snapshot 02-keyword-dongcheng"
  "$build/tools/imedemo/qdx-imedemo" --emit-ink "$ink/新.json" --pad "$pad"
  echo "wait 300"
  echo "snapshot 03-ink-candidates"
  tap 424 149               # the first candidate cell
  echo "snapshot 04-picked"
  "$build/tools/imedemo/qdx-imedemo" --emit-ink "$ink/桥.json" --pad "$pad"
  echo "wait 1000"          # the writing delay commits the best candidate
  echo "snapshot 05-committed"
  tap 650 450 1500          # the search key
  echo "snapshot 06-found"
  tap 170 150 1500          # the first row
  echo "snapshot 07-point-on-map"
  echo "close"
} > "$script"
frames=$demo/frames/handwriting
rm -rf "$frames"
mkdir -p "$(dirname "$frames")"
"$build/host/qdxhost" --program "$program" --display headless --script "$script" --frames "$frames"
echo "demo-handwriting: frames in $frames"
