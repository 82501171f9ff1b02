#!/usr/bin/env bash
# Builds the project twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test in both builds, after a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j2
  ctest --test-dir "$dir" -j2 --output-on-failure
}

bash scripts/fuzz.sh 10
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAGDECK_BUILD_BENCH=ON
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTAGDECK_SANITIZE=ON
