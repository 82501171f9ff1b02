#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 20 s), starting
# from its corpus and the inputs in fuzz/regressions/TARGET.
# Usage: bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAGDECK_BUILD_FUZZ=ON -DTAGDECK_BUILD_TESTS=OFF -DTAGDECK_BUILD_TOOLS=OFF
cmake --build build-fuzz -j2

for target in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  # Inputs that once found a fault, and seed files of each tag version, are run every time.
  regressions=fuzz/regressions/$name
  [[ -d $regressions ]] || regressions=
  "$target" -max_total_time="$seconds" -max_len=8400 -artifact_prefix=build-fuzz/ "$corpus" $regressions 2>&1 | tail -n 1
done
