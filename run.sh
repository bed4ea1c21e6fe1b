#!/usr/bin/env bash
# Builds the editor (installing what is missing) and starts it with the given files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -DTARNEX_TESTS=OFF >/dev/null
cmake --build "$here/build" --target tarnex -j"$(nproc)"
exec "$here/build/bin/tarnex" "$@"
