#!/usr/bin/env bash
# The voice data of the program folder: the voice pack "VOICEWAVE.VPK" (Mandarin, Cantonese
# and English prompts synthesised by espeak-ng from data/voice/prompts.txt), the warning and
# chime wave files and the speech engine's resource "Resource4_8.irf".
# Usage: 35-voice.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
"$build/tools/voicepack/qdx-voicepack" --table "$(dirname "$0")/../../data/voice/prompts.txt" --out "$out"
