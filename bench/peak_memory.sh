#!/usr/bin/env bash
# Peak memory of one tag write per process, on sparse files from 10 MB to 1 GB.
# Usage: bench/peak_memory.sh path/to/tagv2_bench
set -euo pipefail
bench=${1:?usage: peak_memory.sh path/to/tagv2_bench}
for megabytes in 10 100 1000; do
  "$bench" --peak-memory "$megabytes"
done
