#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build-test" -DTARNEX_TESTS=ON >/dev/null
cmake --build "$here/build-test" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$here/build-test" --output-on-failure -j"$(nproc)"
