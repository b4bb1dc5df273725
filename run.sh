#!/usr/bin/env bash
# Installs what is missing, builds, and starts the app with its bundled content.
# Arguments go to the app (try ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh
exec ./build/src/app/tavolin --assets "$PWD/assets" "$@"
