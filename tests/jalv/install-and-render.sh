#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks that every format landed where hosts
# look, and plays the installed LV2 bundle in jalv with LV2_PATH pointing there only.
# Usage: install-and-render.sh CMAKE BUILD_DIR PLUGIN_URI WORK_DIR
set -euo pipefail

cmake="$1"
build="$2"
uri="$3"
work="$4"
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"

"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log"

shopt -s nullglob
expected=(
    "$prefix/lib/lv2/VelmoraTonvik.lv2/manifest.ttl"
    "$prefix/lib/lv2/VelmoraTonvik.lv2/dsp.ttl"
    "$prefix/lib/lv2/VelmoraTonvik.lv2/libVelmoraTonvik.so"
    "$prefix/bin/VelmoraTonvik"
)
vst3=("$prefix"/lib/vst3/VelmoraTonvik.vst3/Contents/*-linux/VelmoraTonvik.so)
missing=0
for file in "${expected[@]}"; do
    [ -f "$file" ] || { echo "FAIL: not installed: ${file#"$prefix"/}"; missing=1; }
done
[ ${#vst3[@]} -eq 1 ] || { echo "FAIL: not installed: lib/vst3/VelmoraTonvik.vst3/Contents/<arch>-linux/VelmoraTonvik.so"; missing=1; }
[ -x "$prefix/bin/VelmoraTonvik" ] || { echo "FAIL: bin/VelmoraTonvik is not executable"; missing=1; }
if [ "$missing" -ne 0 ]; then
    sed 's/^/  /' "$work/install.log"
    exit 1
fi
echo "installed: lib/lv2/VelmoraTonvik.lv2, ${vst3[0]#"$prefix"/}, bin/VelmoraTonvik"

bash "$here/jalv-render.sh" "$prefix/lib/lv2" "$uri" "$work/render"
