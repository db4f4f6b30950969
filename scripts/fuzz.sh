#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, starting from the
# seed corpus. Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds="${1:-60}"
dir=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIRN_FUZZ=ON
cmake --build "$dir" -j "$(nproc)" --target lirn_link_fuzzer lirn_state_fuzzer lirn_examtag_fuzzer

status=0
for target in link state examtag; do
    # Findings land in the build folder; the seed corpus in the tree is only read.
    work="$dir/fuzz-$target"
    mkdir -p "$work/corpus" "$work/artifacts"
    echo "== $target: ${seconds}s"
    "$dir/lirn_${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "tests/fuzz/corpus/$target" || status=$?
done
exit "$status"
