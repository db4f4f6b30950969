#!/usr/bin/env bash
# What a Lirn window and a Lirn instance cost, as ratios to a JUCE floor, in one run:
# - window start (launch to a visible window) and idle memory (resident set and proportional
#   share, 3 s after the window shows) of the standalone Lirn next to the standalone program of
#   a do-nothing JUCE plug-in built the same way, with an empty editor of the same size, each the
#   median of several launches under a virtual display;
# - an instance's memory: N VST3 instances of Lirn next to N of the do-nothing plug-in, loaded
#   by one host process. Only the first few Lirn instances find a free link port to listen on;
#   the others run without one, as they would in a host.
# Prints the figures and the ratios (aims: window within 1.3x, instance within 2x). Speed is not
# a test: the script fails only when something cannot be built, started or read.
#
# Usage: bench/costs.sh [build folder (default: build)] [launches per program (default: 5)]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-5}"

if [ -z "${LIRN_COSTS_ON_DISPLAY:-}" ]; then
    cmake --build "$build" -j 3 --target Lirn_Standalone LirnFloor_Standalone lirn_instance_cost > /dev/null
    export LIRN_COSTS_ON_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$root/scripts/with-wm.sh" bash "$0" "$build" "$runs"
fi

lirn="$(find "$build" -path '*Standalone*' -type f -name Lirn -perm -u+x | head -n 1)"
floor="$(find "$build" -path '*LirnFloor_artefacts*Standalone*' -type f -name LirnFloor -perm -u+x | head -n 1)"
instances="$build/lirn_instance_cost"
for program in "$lirn" "$floor" "$instances"; do
    if [ ! -x "$program" ]; then
        echo "costs.sh: a program is missing from $build" >&2
        exit 1
    fi
done

work="$(mktemp -d)"
pid=""
cleanup()
{
    if [ -n "$pid" ]; then
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

now_ms() { date +%s%3N; }

# The first visible window of the process, waited for up to 30 s.
visible_window()
{
    local started
    started="$(now_ms)"
    while [ "$(($(now_ms) - started))" -lt 30000 ]; do
        if ! kill -0 "$pid" 2> /dev/null; then
            return 1
        fi
        local id
        id="$(xdotool search --onlyvisible --pid "$pid" 2> /dev/null | head -n 1 || true)"
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.01
    done
    return 1
}

# One launch: prints "start-ms rss-KiB pss-KiB width height".
launch()
{
    local home="$work/home-$RANDOM"
    mkdir -p "$home"
    local started
    started="$(now_ms)"
    HOME="$home" "$@" > "$work/program.log" 2>&1 &
    pid=$!
    local id
    if ! id="$(visible_window)"; then
        echo "costs.sh: no window from $1; its output:" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    local shown
    shown="$(now_ms)"
    sleep 3
    local rss pss width height
    rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
    pss="$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup")"
    width="$(xwininfo -id "$id" | awk '/Width:/ { print $2 }')"
    height="$(xwininfo -id "$id" | awk '/Height:/ { print $2 }')"
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=""
    echo "$((shown - started)) $rss $pss $width $height"
}

# The median of each column of several launches.
medians()
{
    local file="$1"
    for column in 1 2 3; do
        sort -n -k "$column,$column" "$file" | awk -v c="$column" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
    done | paste -sd ' '
}

for _ in $(seq "$runs"); do launch "$lirn" >> "$work/lirn"; done
read -r _ _ _ width height < "$work/lirn"
for _ in $(seq "$runs"); do launch "$floor" >> "$work/floor"; done
read -r _ _ _ floor_width floor_height < "$work/floor"

read -r lirn_start lirn_rss lirn_pss <<< "$(medians "$work/lirn")"
read -r floor_start floor_rss floor_pss <<< "$(medians "$work/floor")"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

echo "window lirn ${width}x${height} floor ${floor_width}x${floor_height}, median of $runs launches each"
echo "window start ms: lirn $lirn_start floor $floor_start ratio $(ratio "$lirn_start" "$floor_start") (aim 1.3)"
echo "idle resident KiB: lirn $lirn_rss floor $floor_rss ratio $(ratio "$lirn_rss" "$floor_rss") (aim 1.3)"
echo "idle proportional KiB: lirn $lirn_pss floor $floor_pss ratio $(ratio "$lirn_pss" "$floor_pss") (aim 1.3)"

home="$work/home-instances"
mkdir -p "$home"
HOME="$home" "$instances" "${LIRN_COSTS_INSTANCES:-64}"
echo "(instance aim: 2)"
