#!/usr/bin/env bash
# Builds the project and runs every test: a short run of each fuzz target; a Release build
# (benchmarks included) and an AddressSanitizer + UndefinedBehaviorSanitizer build, every
# test in both; a warning-free Release build with clang; then an install into a temporary
# prefix, with the embedding examples built and run against it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DTAGDECK_WERROR=ON "$@"
  cmake --build "$dir" -j2
  ctest --test-dir "$dir" -j2 --output-on-failure
}

bash scripts/fuzz.sh 10
run_suite build -DCMAKE_BUILD_TYPE=Release -DTAGDECK_BUILD_BENCH=ON
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTAGDECK_SANITIZE=ON
run_suite build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAGDECK_SANITIZE_THREADS=ON

cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAGDECK_WERROR=ON -DTAGDECK_BUILD_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-clang -j2

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tagdeck-prefix.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix"
man -l "$prefix/share/man/man1/tagdeck.1" >/dev/null
bash scripts/check_examples.sh "$prefix" build-examples
