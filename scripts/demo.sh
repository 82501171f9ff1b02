#!/usr/bin/env bash
# Builds the project and shows the main job on the bundled sample: read it, save a tag into
# a copy, read the copy back.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAGDECK_BUILD_TOOLS=ON
cmake --build build -j2 --target tagdeck_cli

tagdeck=build/tagdeck
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo
echo "== tagdeck read samples/sample.mp3"
"$tagdeck" read samples/sample.mp3

cp samples/sample.mp3 "$work/copy.mp3"
echo
echo "== tagdeck save copy.mp3 (a tag written into a copy in $work)"
"$tagdeck" save "$work/copy.mp3" --genre Ambient \
  TAGv2Title="Two tones" TAGv2Artist="TagDeck" TAGv2Album="Samples" TAGv2Created=2024 \
  TAGv2Comment="Made by sox and lame" TAGv1Title="Two tones" TAGv1Artist="TagDeck" TAGv1Created=2024

echo
echo "== tagdeck read --json copy.mp3"
"$tagdeck" read --json "$work/copy.mp3"
echo
echo "== tagdeck read copy.mp3"
"$tagdeck" read "$work/copy.mp3"
