#!/usr/bin/env bash
# The page's copy of the generated resources, made for the download: large opaque pictures (the
# full-screen backgrounds) travel as JPEG, a fifth of their PNG size, and the packed-pixel copies
# (.qoi, several times a PNG's size, there to spare the desktop its PNG decoding) stay behind;
# the game loads the PNG or JPEG in their place. Everything else is copied as it is. The
# manifest names the files that are shipped.
# Usage: scripts/web/resources.sh HOST_RESOURCES WEB_RESOURCES
set -euo pipefail
src=$(realpath "$1") dst=$(realpath -m "$2")
stamp="$dst/.from"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(stat -c %Y "$src/manifest.json")" ]; then
    exit 0
fi
rm -rf "$dst"
mkdir -p "$dst"
cp -r "$src/." "$dst/"
cd "$dst"
find . -name '*.qoi' -delete
find . -name '*.png' -size +100k | sort | while read -r picture; do
    [ "$(identify -format '%[opaque]' "$picture")" = true ] || continue
    convert "$picture" -quality 90 -sampling-factor 4:2:0 "${picture%.png}.jpg"
    rm "$picture"
    name=${picture#./}
    sed -i "s|\"file\": \"$name\"|\"file\": \"${name%.png}.jpg\"|" manifest.json
done
stat -c %Y "$src/manifest.json" >"$stamp"
