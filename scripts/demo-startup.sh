#!/usr/bin/env bash
# Demonstration of start-up, shut-down and the external destination on the compiled demo
# map, headless. Usage: scripts/demo-startup.sh [BUILD] [OUT]   (defaults: build, demo-startup)
# Writes OUT/report.txt (what each run printed, in order) and the snapshots in OUT/frames.
set -uo pipefail
build=${1:-build}
out=${2:-demo-startup}
here=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out"
mkdir -p "$out/frames" "$out/run"
out=$(cd "$out" && pwd)
export QDX_RUNTIME_DIR="$out/run"
chmod 700 "$out/run"
host="$build/host/qdxhost"
dest="$build/tools/destsend/qdx-dest"
report="$out/report.txt"
: > "$report"
say() { printf '%s\n' "$*" | tee -a "$report"; }

bash "$here/scripts/make-demo-data.sh" "$build" "$out/program" > "$out/make-demo-data.log" 2>&1 || {
  echo "demo data failed, see $out/make-demo-data.log"; exit 1; }

quick="$out/quick.script"
printf 'wait 300\nsnapshot %s\nclose\n' start > "$quick"

run() {  # run NAME PROGRAM SCRIPT: the host's output into OUT/NAME.log, its exit code reported
  local name=$1 program=$2 script=$3
  "$host" --program "$program" --display headless --script "$script" --frames "$out/frames/$name" > "$out/$name.log" 2>&1
  local rc=$?
  say "--- $name: exit code $rc"
  grep -E "start-up|settings|message box|Invalid|System Init|external destination|route planner|fix:|navigator returned" "$out/$name.log" | sed 's/^/    /' | tee -a "$report" > /dev/null
}
mkdir -p "$out/frames"/{first,second}

say "== 1. First run: the start-up steps in order; no settings file, so one is written with the defaults"
rm -f "$out/program/NaviParams.tlf"
run first "$out/program" "$quick"
say "    NaviParams.tlf: $(stat -c %s "$out/program/NaviParams.tlf") bytes, sha1 $(sha1sum < "$out/program/NaviParams.tlf" | cut -c1-12)"
say "== 2. Second run: the settings file is restored"
run second "$out/program" "$quick"

say "== 3. Start-up failures, each on a damaged copy of the program folder"
fail() {  # fail NAME COMMAND...: damages a fresh copy with the command (run inside it), then starts it
  local name=$1; shift
  rm -rf "$out/fail"; cp -r "$out/program" "$out/fail"
  (cd "$out/fail" && "$@")
  mkdir -p "$out/frames/$name"
  run "$name" "$out/fail" "$quick"
}
fail no-map rm NAVIMAP.TLF
fail damaged-map-header sh -c 'printf "\132\245" | dd of=NAVIMAP.TLF bs=1 seek=300 conv=notrunc status=none'
fail missing-data-file rm NAVIDIST.TLF
fail missing-data-folder rm -r POI_DATA
fail missing-layout-container rm RES_800x480_C/WendmarkNaviMain.dll
fail no-layout-in-either-orientation sh -c 'printf junk > RES_800x480_C/WendmarkNaviMain.dll'

say "== 4. External destination (the configuration's switch on: window identity 1)"
cp -r "$out/program" "$out/ext"
slots=$(mktemp)
printf '1=1\n4=COM1:\n5=4801\n6=5\n7=0\n13=1\n25=1\n31=4\n43=0\n49=-1\n60=200\n' > "$slots"
# The configuration replaces all 63 key rows: the default rows (Enter, Escape, arrows, ...).
keys=(13 27 38 40 37 39 197 193 196 123 122 -1 -1 -1 121 -1 -1 -1 -1 124 125 8
      48 49 50 51 52 53 54 55 56 57 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85 86 87 88 89 90
      -1 -1 -1 117 118)
for i in "${!keys[@]}"; do printf '%d=%d\n' $((67 + i)) "${keys[$i]}" >> "$slots"; done
"$build/tools/configbuild/qdx-configbuild" --in "$slots" --out "$out/ext/RES_800x480_C/NaviConfig.dll" > /dev/null
rm -f "$slots"
code1=$("$dest" code "$out/ext" 7.4246 43.7384)
code2=$("$dest" code "$out/ext" 7.4190 43.7313)
say "    location codes: $code1 (7.4246 E 43.7384 N), $code2 (7.4190 E 43.7313 N)"
accept="$out/accept.script"
printf 'wait 300\nkey ENTER\nwait 500\nsnapshot accepted\nclose\n' > "$accept"
"$dest" file "$out/ext" "(TNC,002,1,$code1,x,A0,,,,,B0,,,H)"
say "    dest.tlf before: length word $(od -An -tu4 -N4 "$out/ext/dest.tlf" | tr -d ' ')"
mkdir -p "$out/frames"/{dest-file,dest-file-again,copydata}
run dest-file "$out/ext" "$accept"
say "    dest.tlf after: length word $(od -An -tu4 -N4 "$out/ext/dest.tlf" | tr -d ' ')"
run dest-file-again "$out/ext" "$accept"

say "    copy data from a second process while the navigator runs:"
long=$(printf '9%.0s' $(seq 1 600))
sentences=(
  "(TNC,002,2,$code2,x,A1,$code1,x,,,B0,,,H)"
  "(TNC,002,1,$code1,x,A0,,,,,B0,,,H)x"
  "TNC,002,1,$code1,x,A0,,,,,B0,,,H)"
  "(TNX,002,1,$code1,x,A0,,,,,B0,,,H)"
  "(TNC,002"
  "(TNC,002,5,$code1,x,A0,,,,,B0,,,H)"
  "(TNC,002,1,$code1,x,A01,,,,,B0,,,H)"
  "(TNC,002,1,$code1,x,A3,,,,,B0,,,H)"
  "(TNC,002,1,$code1,x,A0,,,,,B2,,,H)"
  "(TNC,002,1,${code1:0:21},x,A0,,,,,B0,,,H)"
  "(TNC,002,1,${code1:0:21}G,x,A0,,,,,B0,,,H)"
  "(TNC,002,1,$code1,x,A0,,,,,B0,,,H$long)"
)
longrun="$out/long.script"
printf 'wait 300\nkey ENTER\nwait 4000\nsnapshot after\nclose\n' > "$longrun"
"$host" --program "$out/ext" --display headless --script "$longrun" --frames "$out/frames/copydata" > "$out/copydata.log" 2>&1 &
pid=$!
sleep 1.5
# The class and title of the running navigator's window, as its registration names them.
reg=$(ls "$out/run"/win.$pid.* 2>/dev/null | head -1)
class=$(sed -n 1p "$reg"); title=$(sed -n 2p "$reg")
say "      the navigator's window: class '$class', title '$title'"
for s in "${sentences[@]}"; do
  "$dest" send "$class" "$title" "$s"
  say "      sent ${#s} characters: ${s:0:70}"
  sleep 0.2
done
wait $pid
say "--- copydata: exit code $?"
grep -E "external destination|route planner|message box" "$out/copydata.log" | sed 's/^/    /' | tee -a "$report" > /dev/null
say "== done: $report"
