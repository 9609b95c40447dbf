#!/usr/bin/env bash
# Installs what is missing, builds every plug-in format and renders the demo phrase.
# Extra arguments go to the render tool (for example --rate 44100 or --set gain=0.3).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="$(bash "$root/scripts/configure.sh" | tail -n 1)"
cmake --build "$build"

artefacts="$build/VelmoraTonvik_artefacts/Release"
wav="$("$build/tools/VelmoraTonvikRender" --out "$build/VelmoraTonvik-demo.wav" "$@" | tail -n 1)"

echo "VST3:       $artefacts/VST3/VelmoraTonvik.vst3"
echo "LV2:        $artefacts/LV2/VelmoraTonvik.lv2"
echo "Standalone: $artefacts/Standalone/VelmoraTonvik"
echo "Demo WAV:   $wav"
