#!/usr/bin/env bash
# Builds and runs every test: the Release build (plug-in + all tests, on a virtual display),
# then all of them again under ASan+UBSan and under TSan. Any failure fails the script.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# shellcheck source=scripts/deps.sh
source scripts/deps.sh
lirn_install_packages "${LIRN_PACKAGES[@]}"

jobs="$(nproc)"
failed=()

# The tests that format numbers under a decimal-comma locale run only where one is installed
# (each takes de_DE or fr_FR, whichever the system has), and the plug-in's tests run once more
# in German below: the locale is made before the first run, so that none of them is skipped.
lirn_ensure_locale de_DE.UTF-8

# Some sanitizer runtimes crash on kernels with high mmap randomisation; running with
# ASLR off avoids that. Falls back to a plain run where personality() is not allowed.
no_aslr=()
if setarch "$(uname -m)" -R true 2> /dev/null; then
    no_aslr=(setarch "$(uname -m)" -R)
fi

summaries=()

run_ctest()
{
    local dir="$1"
    shift
    local log="$dir/ctest-output.log"
    local status=0
    "$@" ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" 2>&1 | tee "$log" || status=$?
    if [ "$status" -ne 0 ]; then
        failed+=("$dir")
    fi
    local summary
    summary="$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true)"
    summaries+=("$dir: ${summary:-no ctest summary (exit status $status)}")
}

echo "== Source format (.clang-format)"
# Every C++ source of the project, as git knows it (build folders and generated files are not).
mapfile -t sources < <(git ls-files '*.h' '*.cpp' '*.cc' 2> /dev/null || find src tests bench tools -name '*.h' -o -name '*.cpp' -o -name '*.cc')
if clang-format --dry-run -Werror "${sources[@]}" > build-format.log 2>&1; then
    summaries+=("format: ${#sources[@]} files clean")
else
    head -n 40 build-format.log
    failed+=("format")
    summaries+=("format: $(grep -c 'error:' build-format.log) places differ from .clang-format")
fi

echo "== Release build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
run_ctest build xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/with-wm.sh

echo "== Plug-in tests with the machine in German"
# A host runs in its user's language: the plug-in must neither change its process's locale nor
# depend on it. The plug-in tests of the Release build once more under de_DE.UTF-8.
german_log=build/ctest-de_DE-output.log
german_status=0
env -u LC_ALL -u LANGUAGE LANG=de_DE.UTF-8 xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/with-wm.sh \
    ctest --test-dir build -L plugin --output-on-failure --no-tests=error -j "$jobs" 2>&1 | tee "$german_log" || german_status=$?
if [ "$german_status" -ne 0 ]; then
    failed+=("build (de_DE.UTF-8)")
fi
summaries+=("build, plug-in tests under de_DE.UTF-8: $(grep -E '^[0-9]+% tests passed' "$german_log" | tail -n 1 || echo "no ctest summary (exit status $german_status)")")

echo "== Engine and plug-in under AddressSanitizer + UndefinedBehaviorSanitizer"
# The processor, the state reader of a real instance, the A/B switching, the editor and the
# drawer, in the plug-in's tests, the loaded VST3 and the standalone program; UBSan stops at the
# first finding.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIRN_SANITIZE=address
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    run_ctest build-asan "${no_aslr[@]}" xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/with-wm.sh

echo "== Engine and plug-in under ThreadSanitizer"
# GCC's shared TSan runtime lets tests replace the global operator new/delete (to catch
# allocations on the audio thread); clang's static runtime clashes with that at link time.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIRN_SANITIZE=thread
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}:suppressions=$PWD/scripts/tsan.supp" \
    run_ctest build-tsan "${no_aslr[@]}" xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/with-wm.sh

echo "== Fuzzing the link message parser, the state-blob reader, the exam tag check and the archive directory reader"
fuzz_seconds="${LIRN_FUZZ_SECONDS:-60}"
if ! bash scripts/fuzz.sh "$fuzz_seconds" > build-fuzz.log 2>&1; then
    # What a failing target reported, and the result of each target.
    if grep -q '^-- .* reported:' build-fuzz.log; then
        sed -n '/^-- .* reported:/,$p' build-fuzz.log | head -n 150
    else
        tail -n 40 build-fuzz.log
    fi
    failed+=("fuzz")
fi
fuzz_failed="$(grep -E '^[a-z]+: FAILED' build-fuzz.log | tr '\n' ' ' || true)"
summaries+=("fuzz: $(grep -cE '^[a-z]+: passed$' build-fuzz.log || true) of 4 targets passed, ${fuzz_seconds}s each${fuzz_failed:+; $fuzz_failed}")

echo "== Summary"
for line in "${summaries[@]}"; do
    echo "$line"
done
if [ "${#failed[@]}" -ne 0 ]; then
    echo "FAILED test runs: ${failed[*]}" >&2
    exit 1
fi
# The last line is ctest's own summary of the last run.
grep -E '^[0-9]+% tests passed' build-tsan/ctest-output.log | tail -n 1
