#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, sanitizers, build-fuzz/) and runs one fuzz campaign.
# Usage: scripts/fuzz.sh <target> [seconds] [extra libFuzzer options...]   (targets: ls fuzz/targets)
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh <target> [seconds] [libFuzzer options...]}
seconds=${2:-600}
shift $(( $# < 2 ? $# : 2 ))
./scripts/install-deps.sh clang libclang-rt-14-dev
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVOLIN_FUZZ=ON -DTAVOLIN_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j8 --target "fuzz_$target"
found="build-fuzz/found/$target"
mkdir -p "$found"
seeds=("fuzz/corpus/$target")
[ -d "fuzz/regressions/$target" ] && seeds+=("fuzz/regressions/$target")
cd build-fuzz
exec nice "fuzz/fuzz_$target" "../$found" "${seeds[@]/#/../}" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "$@"
