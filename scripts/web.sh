#!/usr/bin/env bash
# Builds the browser version of the game with Debian's emscripten, nothing downloaded but Debian
# packages: the SDL2 libraries, freetype and mbedTLS are built once for wasm from Debian's source
# packages into a machine-wide cache, then the game into build/web/page.
#
# Usage: scripts/web.sh [--serve [PORT]] [--test-page]
#   --serve [PORT]  then serves the page on 127.0.0.1 (default port 8080) and prints its address
#   --test-page     builds the page with the browser test's hooks instead (build/web/page-test)
# TOLVANIS_WEB_LIBS overrides the library cache (default ~/.cache/tolvanis/web-libs).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=false port=8080 target=tolvanis page=build/web/page
while [ $# -gt 0 ]; do
    case $1 in
        --serve)
            serve=true
            if [ $# -gt 1 ] && [[ $2 =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
        --test-page) target=tolvanis_webtest page=build/web/page-test ;;
        *) echo "usage: scripts/web.sh [--serve [PORT]] [--test-page]" >&2; exit 2 ;;
    esac
    shift
done

scripts/deps.sh web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} EMCC_SKIP_SANITY_CHECK=1
jobs=${TOLVANIS_JOBS:-$(nproc)}
libs=${TOLVANIS_WEB_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvanis/web-libs}
mkdir -p "$(dirname "$libs")"
# Two builds on one machine share the cache: one builds it, the other waits.
flock "$libs.lock" scripts/web/libs.sh "$libs"

# The pictures and sounds come from the asset generator built for this machine; the page takes a
# lighter copy of them.
cmake -S . -B build/web-host -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANIS_BUILD_TESTS=OFF \
    -DTOLVANIS_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build/web-host --target tolvanis_resources -j "$jobs"
scripts/web/resources.sh build/web-host/bin/resources build/web/resources

emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DTOLVANIS_BUILD_TESTS=OFF \
    -DTOLVANIS_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DTOLVANIS_WERROR="${TOLVANIS_WERROR:-OFF}" \
    -DTOLVANIS_WEB_LIBS="$libs" -DTOLVANIS_WEB_RESOURCES="$PWD/build/web/resources" \
    -DCMAKE_FIND_ROOT_PATH="$libs" >/dev/null
cmake --build build/web --target "$target" -j "$jobs"
echo "Page built in $page"

if $serve; then
    exec node scripts/web/serve.js "$page" "$port"
fi
