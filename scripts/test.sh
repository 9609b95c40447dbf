#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and the tests, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="$(bash "$root/scripts/configure.sh" | tail -n 1)"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
