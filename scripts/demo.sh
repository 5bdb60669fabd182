#!/usr/bin/env bash
# Installs, builds, makes the demo data from the committed sources in data/ and runs the
# navigator on it: in an SDL window when a display is there, driven by the user; else (or
# when no window can be opened on the display named) headless, a tour of the navigator in
# two runs (data/demo.script, then a restart with data/demo-restart.script), which leaves
# its frames (PNG) and the spoken prompts (WAV) in demo/frames and the second run's in
# demo/frames/after-restart.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
qdx_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDX_BUILD_TESTS=OFF
bash scripts/make-demo-data.sh build demo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: the navigator opens in a window on ${DISPLAY:+DISPLAY=$DISPLAY }${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY}; drive it with the mouse (the left button is the pen) and the keys, close the window to end"
  rc=0
  build/host/qdxhost --program demo --display window || rc=$?
  # 3: no window could be opened there (no display server answers): the tour runs instead.
  [ "$rc" -eq 3 ] || exit "$rc"
  echo "demo: no window could be opened on that display; the headless tour runs instead"
fi
# The tour starts from the default settings and leaves only its own frames and sounds.
rm -f demo/NaviParams.tlf
rm -rf demo/frames
build/host/qdxhost --program demo --display headless --script data/demo.script --frames demo/frames
build/host/qdxhost --program demo --display headless --script data/demo-restart.script \
  --frames demo/frames/after-restart
echo "demo: frames and prompts in demo/frames, the run after the restart in demo/frames/after-restart"
