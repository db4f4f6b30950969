#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, starting from the
# seed corpus. Usage: scripts/fuzz.sh [seconds per target, default 60]
# Each target's own output goes to build-fuzz/fuzz-<target>/log; the last lines printed are a
# result per target and, for a target that failed, what it reported and the input it saved.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds="${1:-60}"
dir=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIRN_FUZZ=ON
cmake --build "$dir" -j "$(nproc)" --target lirn_link_fuzzer lirn_state_fuzzer lirn_examtag_fuzzer lirn_zipdir_fuzzer

status=0
results=()
for target in link state examtag zipdir; do
    # Findings land in the build folder; the seed corpus in the tree is only read.
    work="$dir/fuzz-$target"
    mkdir -p "$work/corpus" "$work/artifacts"
    echo "== $target: ${seconds}s (output in $work/log)"
    code=0
    # An input that takes 30 s is a hang, however loaded the machine.
    "$dir/lirn_${target}_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "tests/fuzz/corpus/$target" \
        > "$work/log" 2>&1 || code=$?
    grep -E '^Done [0-9]+ runs' "$work/log" || true
    if [ "$code" -eq 0 ]; then
        results+=("$target: passed")
    else
        status=1
        results+=("$target: FAILED (exit status $code)")
        {
            echo "-- $target reported:"
            grep -E -A 12 'ERROR: libFuzzer|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error|deadly signal|ALARM|out-of-memory|JUCE Assertion' "$work/log" | head -n 40 || true
            grep -E 'Test unit written|^Base64' "$work/log" || true
            echo "-- end of $target's log:"
            tail -n 15 "$work/log"
        } >&2
    fi
done

for line in "${results[@]}"; do
    echo "$line"
done
exit "$status"
