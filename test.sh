#!/usr/bin/env bash
# Builds everything (installing what is missing), every warning an error, and runs every test headless:
# the normal build with unit, widget and end-to-end tests, then the unit and widget tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc)"
"$here/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

cmake -S "$here" -B "$here/build-test" -DTARNEX_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$here/build-test" -j"$jobs"
ctest --test-dir "$here/build-test" --output-on-failure -j"$jobs"

cmake -S "$here" -B "$here/build-asan" -DTARNEX_TESTS=ON -DTARNEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
# Any sanitizer report ends the test with an error. The toolkit's own allocations that live until
# exit (fonts, plugins) are not leaks of ours, so leak checking is left to the fuzz targets. The
# fault-injection tests preload a small library of their own in front of the sanitizer's runtime.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs" -LE e2e

# The fuzz targets, each for a bounded time.
"$here/scripts/fuzz.sh" "${TARNEX_FUZZ_SECONDS:-30}"
