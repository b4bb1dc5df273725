#!/usr/bin/env bash
# Installs what is missing, builds, and starts the app with its bundled content. The build publishes
# the sample content folder (content/) into build/content/, and the app syncs from it through a
# file:// address, as it would from a content server. Arguments go to the app (try ./run.sh --help);
# a --content-server of your own replaces the bundled one.
set -euo pipefail
cd "$(dirname "$0")"
# Only the app and the sample content (with the content tool that publishes it): the tests and
# benchmarks are built by ./test.sh.
TAVOLIN_BUILD_TARGETS="tavolin sample_content" ./scripts/build.sh
exec ./build/src/app/tavolin --assets "$PWD/assets" --content-server "file://$PWD/build/content" "$@"
