#!/usr/bin/env bash
# Installs what is missing, builds every plug-in format and renders the demo phrase.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="$(bash "$root/scripts/configure.sh" | tail -n 1)"
cmake --build "$build"
artefacts="$build/VelmoraTonvik_artefacts/Release"
echo "VST3:       $artefacts/VST3/VelmoraTonvik.vst3"
echo "LV2:        $artefacts/LV2/VelmoraTonvik.lv2"
echo "Standalone: $artefacts/Standalone/VelmoraTonvik"
