#!/usr/bin/env bash
# Configures and builds the project (Ninja) into build/, or into $TAVOLIN_BUILD_DIR when set.
# Extra arguments go to cmake's configure step; $TAVOLIN_BUILD_TARGETS (space-separated) builds only
# those targets instead of everything.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir="${TAVOLIN_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
targets=()
for target in ${TAVOLIN_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
