#!/usr/bin/env bash
# Builds the unit tests and the fuzzers with clang, AddressSanitizer (leak detection on)
# and UndefinedBehaviorSanitizer in their own folder, and runs everything CTest holds
# there; the bounded fuzz runs are CTest tests too. No plug-in bundles, no benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${VELMORA_ASAN_BUILD_DIR:-$root/build-asan}"

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# -O1 with line tables: readable reports at a fraction of a debug build's cost.
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DVELMORA_SANITIZERS=address,undefined \
    -DVELMORA_BUILD_FUZZERS=ON \
    -DVELMORA_BUILD_PLUGINS=OFF \
    -DVELMORA_BUILD_BENCH=OFF > /dev/null
cmake --build "$build"

export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
# No suppressions: the suite runs clean, the framework's code included.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The editor's tests need a display; a virtual one when there is none.
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    run=(xvfb-run -a)
fi
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

for log in "$build"/tests/fuzz/*-run/fuzz.log; do
    [ -f "$log" ] || continue
    echo "$(basename "$(dirname "$log")" -run): $(grep -E '^Done' "$log")"
done
