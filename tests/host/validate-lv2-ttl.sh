#!/usr/bin/env bash
# Validates an LV2 bundle's Turtle files against the installed LV2 vocabularies.
# Usage: validate-lv2-ttl.sh lv2_validate|sord_validate BUNDLE PLUGIN_URI
#
# The framework's generator (JUCE 7.0.5) writes a few statements that the
# vocabularies do not allow; those are listed below and tolerated. Any other
# finding fails, and so does a run that checked nothing.
set -euo pipefail

tool="$1"
bundle="$2"
uri="$3"

shopt -s nullglob
ttl=("$bundle"/*.ttl)
if [ ${#ttl[@]} -lt 2 ] || [ ! -f "$bundle/manifest.ttl" ]; then
    echo "FAIL: no manifest.ttl and data files in $bundle"
    exit 1
fi

case "$(basename "$tool")" in
    lv2_validate)
        args=("${ttl[@]}")
        ;;
    sord_validate)
        # sord_validate reads nothing but its arguments, so every vocabulary goes in.
        lv2dir="$(pkg-config --variable=lv2dir lv2 2>/dev/null || true)"
        lv2dir="${lv2dir:-/usr/lib/lv2}"
        vocabularies=("$lv2dir"/*.lv2/*.ttl)
        if [ ${#vocabularies[@]} -eq 0 ]; then
            echo "FAIL: no LV2 vocabularies under $lv2dir"
            exit 1
        fi
        args=("${vocabularies[@]}" "${ttl[@]}")
        ;;
    *)
        echo "FAIL: unknown validator $tool"
        exit 1
        ;;
esac

set +e
output="$("$tool" "${args[@]}" 2>&1)"
set -e

summary="$(grep -E '^Found [0-9]+ errors? among [0-9]+ files \(checked [0-9]+ restrictions\)' <<<"$output" || true)"
restrictions="$(sed -nE 's/.*checked ([0-9]+) restrictions.*/\1/p' <<<"$summary")"
if [ -z "$summary" ] || [ "${restrictions:-0}" -eq 0 ]; then
    echo "$output"
    echo "FAIL: $tool did not check the bundle against the vocabularies"
    exit 1
fi

# One finding per line: continuation lines joined, blank nodes and the plug-in's
# URI replaced so that the tolerated list does not depend on either.
findings="$(awk -v uri="$uri" '
    function flush() { if (line != "") print line; line = "" }
    /^(error|warning): / { flush(); line = $0; next }
    /^Found / { flush(); next }
    line != "" { gsub(/^[ \t]+|[ \t]+$/, ""); if ($0 != "") line = line " " $0 }
    END { flush() }
' <<<"$output" | awk -v uri="$uri" '
    { while ((i = index($0, uri)) > 0) $0 = substr($0, 1, i - 1) "PLUGIN" substr($0, i + length(uri)); print }
' | sed -E 's/(^| )b[0-9]+( |$)/\1_:b\2/g')"

lv2='http://lv2plug.in/ns/lv2core#'
tolerated=(
    # Choice and switch parameters carry port properties, which LV2 defines for ports only.
    "^error: Subject not in domain <${lv2}Port> PLUGIN:[A-Za-z0-9]+ ${lv2}portProperty ${lv2}(enumeration|toggled)\$"
    # The plug-in gets a maintainer and a release without being declared a doap:Project.
    "^error: Subject not in domain <http://usefulinc.com/ns/doap#Project> PLUGIN http://usefulinc.com/ns/doap#(maintainer|release) _:b\$"
    # The UI lists a feature as extension data and an interface as a feature.
    "^error: Object not in range <${lv2}ExtensionData> PLUGIN:UI ${lv2}extensionData http://lv2plug.in/ns/extensions/ui#noUserResize\$"
    "^error: Object not in range <${lv2}Feature> PLUGIN:UI ${lv2}optionalFeature http://lv2plug.in/ns/ext/options#interface\$"
    # The preset's state stores the program number under an undeclared key.
    "^error: Use of undefined property _:b PLUGIN:Program 0\$"
    "^error: Property <PLUGIN:Program> has no label _:b PLUGIN:Program 0\$"
)

unexpected="$findings"
for pattern in "${tolerated[@]}"; do
    unexpected="$(grep -Ev -- "$pattern" <<<"$unexpected" || true)"
done

total=0
[ -n "$findings" ] && total="$(wc -l <<<"$findings")"
echo "$(basename "$tool"): $summary; $total finding(s):"
[ -n "$findings" ] && sed 's/^/  /' <<<"$findings"

if [ -n "$unexpected" ]; then
    echo "FAIL: findings not caused by the framework's generator:"
    sed 's/^/  /' <<<"$unexpected"
    exit 1
fi
echo "PASS: nothing beyond the framework's known output"
