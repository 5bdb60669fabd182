#!/usr/bin/env bash
# Installs, builds, makes the demo data from the committed sources in data/ and runs the
# navigator on it: in an SDL window when a display is there, else headless, saving frames
# as PNG under demo/frames.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
qdx_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQDX_BUILD_TESTS=OFF
bash scripts/make-demo-data.sh build demo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/host/qdxhost --program demo --display window
else
  exec build/host/qdxhost --program demo --display headless --script data/demo.script --frames demo/frames
fi
