#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (seconds, default 30).
# Any crash, sanitizer report or leak fails; the input that caused it is kept in build-fuzz/crashes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DTARNEX_TESTS=OFF -DTARNEX_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
targets=()
for src in "$here"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
mkdir -p "$build/crashes"
status=0
for name in "${targets[@]}"; do
    target="$build/bin/$name"
    work="$build/corpus/$name"
    mkdir -p "$work"
    seeds="$here/tests/fuzz/corpus/$name"
    log="$build/$name.log"
    echo "fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
            -artifact_prefix="$build/crashes/$name-" "$work" ${seeds:+"$seeds"} >"$log" 2>&1; then
        echo "FAIL: $name (see $log)"; tail -n 40 "$log"; status=1
    else
        grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed "s/^/  $name /"
    fi
done
exit "$status"
