#!/usr/bin/env bash
# Makes samples/sample.mp3: three seconds of a synthesised two-tone chord, encoded by lame
# at 64 kbit/s mono. The file carries no tag; the demo writes one into a copy.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p samples
sox -n -r 44100 -c 1 -b 16 "$work/sample.wav" synth 3 sine 440 sine 660 remix - fade 0.1 3 0.5
lame --silent -b 64 -m m "$work/sample.wav" samples/sample.mp3
echo "made samples/sample.mp3 ($(wc -c <samples/sample.mp3) bytes)"
