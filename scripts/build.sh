#!/usr/bin/env bash
# Configures and builds the project (Ninja) into build/, or into $TAVOLIN_BUILD_DIR when set.
# Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir="${TAVOLIN_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
