#!/usr/bin/env bash
# Builds the benchmarks as a Release build in build-bench and runs the editor's jobs beside the
# nearest tools, then the whole program opening large files under Xvfb beside SciTE; each part
# ends with its table of medians and ratios. Arguments go to the jobs' benchmark program (for
# example --benchmark_filter=10MB); OPEN_ARGS to the whole-program one (for example "--runs 3").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
"$root/scripts/setup.sh"
# The yardstick and the driver of the whole-program benchmark.
missing=()
for p in scite python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  "${SUDO[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARNEX_BENCH=ON -DTARNEX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_jobs tarnex -j"$(nproc)"
# The sample files (about 450 MB, and 500 MB more for the whole program) are made in the build
# folder, on the disk the sources are on.
cd "$build"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_jobs" "$@"
mkdir -p "$build/open-samples"
# shellcheck disable=SC2086
/usr/bin/python3 "$root/bench/open_gui.py" "$build/bin/tarnex" "$build/open-samples" ${OPEN_ARGS:-} \
  --out "$build/open_gui.md"
