#!/usr/bin/env bash
# Installs the Debian packages the build, tests and checks need, when missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source lv2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    lilv-utils sordi
    # The framework finds fonts through the folders fonts.conf lists; without both the
    # editor's text draws nothing (the UI tests check that it does).
    fonts-dejavu-core fontconfig-config
    # The LV2 bundle played in a third-party host: jalv on a dummy JACK server.
    jalv jackd2 python3
    # The Standalone in a real window: a private X server, window lookup, screenshot, click;
    # the window test program links Xlib itself, and XTest to move the server's pointer.
    xvfb xauth x11-utils x11-apps xdotool libx11-dev libxtst-dev
    # The sanitizer builds (llvm-14: the symbolizer that makes their reports readable).
    clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
