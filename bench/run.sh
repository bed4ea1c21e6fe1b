#!/usr/bin/env bash
# Builds the benchmarks as a Release build in build-bench and runs the editor's jobs beside the
# nearest tools; the table of medians and ratios comes last. Arguments go to the benchmark program
# (for example --benchmark_filter=10MB).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARNEX_BENCH=ON -DTARNEX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_jobs -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# The sample files (about 450 MB) are made in the build folder, on the disk the sources are on.
cd "$build"
exec "$build/bin/bench_jobs" "$@"
