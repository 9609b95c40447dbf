#!/usr/bin/env bash
# Builds the stress tests with ThreadSanitizer (clang 14) in build-tsan and runs the
# concurrency and editor stress under it: any data race, in our code or the framework's,
# fails. The framework's assertions and leak detector are compiled in there too: an
# assertion or a leak report, which comes as the program exits, fails as well.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${VELMORA_TSAN_BUILD_DIR:-$root/build-tsan}"

if [ ! -f "$build/build.ninja" ]; then
    # RelWithDebInfo: the framework adds -O3 to Release, which only slows this build;
    # -O1 keeps TSan's stacks readable and the stress fast enough.
    # Tests are listed when CTest runs, not by running the sanitised program at build time.
    cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
        -DCMAKE_C_FLAGS="-fsanitize=thread" \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
        -DVELMORA_BUILD_BENCH=OFF \
        -DVELMORA_FRAMEWORK_CHECKS=ON
elif ! grep -q '^VELMORA_FRAMEWORK_CHECKS:BOOL=ON' "$build/CMakeCache.txt"; then
    cmake -S "$root" -B "$build" -DVELMORA_FRAMEWORK_CHECKS=ON
fi

# The stress tests alone: nothing else is needed here.
cmake --build "$build" --target VelmoraTonvikStressTests

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

program="$build/tests/stress/VelmoraTonvikStressTests"
prefix=()
# TSan of clang 14 cannot map its shadow memory when the kernel randomises addresses
# with more bits than it expects; without randomisation it always can.
if setarch "$(uname -m)" -R true 2> /dev/null; then
    prefix=(setarch "$(uname -m)" -R)
fi

# One process per suite, so a leak report at exit belongs to the suite that ran.
log="$build/stress-output.log"
for suite in ProcessorConcurrency EditorStress; do
    "${prefix[@]}" "$program" --gtest_filter="$suite.*" 2>&1 | tee "$log"
    if grep -E "JUCE Assertion failure|Leaked objects detected" "$log" > /dev/null; then
        echo "FAIL: the framework reported an assertion or a leak during $suite (see above)"
        exit 1
    fi
done
