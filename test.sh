#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test through ctest.
# Extra arguments go to ctest (for example: ./test.sh -L engine).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh -DTAVOLIN_WERROR=ON
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
