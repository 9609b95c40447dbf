#!/usr/bin/env bash
# One bounded fuzz run: the unit tests write the seed corpus, the fuzzer runs for a fixed
# time, and any finding fails the run with its bytes in hex, ready for a regression row.
# Arguments: fuzzer, unit-test binary, gtest filter of the seed writers, dictionary,
# work folder, seconds, per-input timeout in seconds.
set -euo pipefail
fuzzer="$1" tests="$2" seed_filter="$3" dictionary="$4" work="$5" seconds="$6" input_timeout="$7"

case "$work" in
    /*-run) rm -rf "$work" ;;
    *) echo "work folder must be an absolute path ending in -run: $work"; exit 2 ;;
esac
mkdir -p "$work/seeds" "$work/corpus" "$work/findings" "$work/tmp"
export TMPDIR="$work/tmp"

VELMORA_FUZZ_SEED_DIR="$work/seeds" "$tests" --gtest_filter="$seed_filter" --gtest_brief=1
if [ -z "$(ls -A "$work/seeds")" ]; then
    echo "no seed was written by $seed_filter"
    exit 1
fi

# A fuzzer that drives a plug-in wrapper adds that wrapper's own states to the seeds.
status=0
VELMORA_FUZZ_SEED_DIR="$work/seeds" "$fuzzer" -max_total_time="$seconds" -timeout="$input_timeout" -max_len=16384 \
    -dict="$dictionary" -artifact_prefix="$work/findings/" -print_final_stats=1 \
    "$work/corpus" "$work/seeds" > "$work/fuzz.log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 100 "$work/fuzz.log"
else
    grep -E '^(Done|stat::)' "$work/fuzz.log" || true
fi

for finding in "$work"/findings/*; do
    [ -e "$finding" ] || continue
    echo "finding $(basename "$finding"): $(od -An -v -tx1 "$finding" | tr -d ' \n')"
    status=1
done
exit "$status"
