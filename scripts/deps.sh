#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only when some are missing.
# Usage: scripts/deps.sh [build|test|web|bench]
set -euo pipefail
mode=${1:-build}

packages=(cmake ninja-build g++ pkg-config
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
          libmbedtls-dev nlohmann-json3-dev libcli11-dev libcairo2-dev libpng-dev libfreetype-dev
          fonts-dejavu-core libcurl4-openssl-dev libsystemd-dev)
if [ "$mode" = web ] || [ "$mode" = test ]; then
    # The browser version: emscripten, the Debian sources of its libraries (dpkg-dev unpacks
    # them), ImageMagick for its pictures, Chromium and Node for its test.
    packages+=(emscripten dpkg-dev imagemagick chromium nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi
if [ "$mode" = test ] || [ "$mode" = bench ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev openssl xvfb xauth xdotool dbus-daemon
        openbox)
fi
if [ "$mode" = test ]; then
    # fuzz targets (clang 14, libFuzzer); format check; names check
    packages+=(clang libclang-rt-14-dev clang-format clang-tidy)
fi
[ "$mode" = bench ] && packages+=(hyperfine)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
