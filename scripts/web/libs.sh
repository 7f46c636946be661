#!/usr/bin/env bash
# Builds the libraries the web version links (SDL2, freetype, SDL2_ttf, SDL2_image, mbedTLS)
# for wasm from Debian's own source packages, as static libraries into a prefix.
# emscripten's "ports" would download these at build time; here they come from the registry.
#
# Usage: scripts/web/libs.sh PREFIX
# Each library is rebuilt only when its stamp (emscripten version, source package version, build
# options) changes, so a second build, or CI on the same machine, skips the work.
set -euo pipefail
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} EMCC_SKIP_SANITY_CHECK=1
jobs=${TOLVANIS_JOBS:-$(nproc)}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# apt's locks may be held by another build on the machine: wait for them rather than fail.
apt_retry() {
    for _ in $(seq 60); do
        $sudo "$@" && return 0
        echo "apt busy, retrying: $*" >&2
        sleep 10
    done
    return 1
}

# `apt-get source` needs the deb-src lines, which a fresh Debian 12 leaves out.
enable_source_lines() {
    local sources=/etc/apt/sources.list.d/debian.sources
    apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' && return 0
    echo "Enabling Debian source packages (deb-src) in $sources"
    $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
    apt_retry apt-get update -qq
}

source_version() {
    apt-cache showsrc "$1" | awk '/^Version:/ && !v {v = $2} END {print v}'
}

emcc_version=$(emcc --version | sed -n 1p)  # sed reads to the end: no broken pipe under pipefail
work="$prefix/.work"

# build_lib PACKAGE CMAKE-OPTIONS...: fetches the Debian source package, configures it with
# emscripten's CMake wrapper, installs it into the prefix.
build_lib() {
    local package=$1
    shift
    local stamp="$prefix/stamps/$package"
    local wanted="$emcc_version|$(source_version "$package")|$*"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
        return 0
    fi
    echo "Building $package for wasm"
    rm -rf "${work:?}/$package"
    mkdir -p "$work/$package" "$prefix/stamps"
    (cd "$work/$package" && apt-get source -qq "$package" >/dev/null 2>&1)
    local src
    src=$(find "$work/$package" -maxdepth 1 -mindepth 1 -type d | head -1)
    emcmake cmake -S "$src" -B "$src/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$package.log" 2>&1 ||
        { cat "$work/$package.log"; return 1; }
    cmake --build "$src/build-wasm" -j "$jobs" >>"$work/$package.log" 2>&1 ||
        { tail -50 "$work/$package.log"; return 1; }
    cmake --install "$src/build-wasm" >>"$work/$package.log" 2>&1
    printf '%s\n' "$wanted" >"$stamp"
    rm -rf "${work:?}/$package"
}

enable_source_lines
build_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
build_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build_lib libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DSDL2IMAGE_PNG=ON  # full-screen pictures travel as JPEG on the web
build_lib mbedtls -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
    -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
