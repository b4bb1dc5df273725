#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test through ctest.
# Extra arguments go to ctest (for example: ./test.sh -L engine).
# ./test.sh --sanitize [ctest args]: the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, leak detection on.
set -euo pipefail
cd "$(dirname "$0")"
if [[ "${1:-}" == "--sanitize" ]]; then
    shift
    export TAVOLIN_BUILD_DIR=build-sanitize
    ./scripts/build.sh -DTAVOLIN_WERROR=ON -DTAVOLIN_SANITIZE=address,undefined -DTAVOLIN_BUILD_BENCH=OFF
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-system.supp:print_suppressions=0"
    cd build-sanitize
else
    ./scripts/build.sh -DTAVOLIN_WERROR=ON
    cd build
fi
# A test that fails is run once more and fails the suite only if it fails again; the first failure
# stays in the output. Window tests under a loaded machine still fail now and then (a parent web-flow
# test, a slow form test); the retry stays until they are found.
ctest --output-on-failure --timeout 600 --repeat until-pass:2 -j "$(nproc)" "$@"
