#!/usr/bin/env bash
# Installs what is missing, builds Release into build/ and starts the standalone Lirn.
# Without a display it runs on a virtual one, saves a screenshot and stops again.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$(pwd)"

# shellcheck source=scripts/deps.sh
source scripts/deps.sh
lirn_install_packages "${LIRN_PACKAGES[@]}"

jobs="$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Lirn_Standalone Lirn_VST3 lirn-examtag -j "$jobs"

app="$root/build/Lirn_artefacts/Release/Standalone/Lirn"
echo "Standalone: $app"
echo "VST3:       $root/build/Lirn_artefacts/Release/VST3/Lirn.vst3"
echo "Exam tool:  $root/build/tools/examtag/lirn-examtag"

if [ -n "${DISPLAY:-}" ]; then
    exec "$app"
fi

shot="$root/build/lirn-screenshot.png"
rm -f "$shot"
xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/with-wm.sh bash -c '
    "$1" > "$3" 2>&1 &
    app_pid=$!
    # Its window, however long a busy machine takes to show it (up to two minutes), then a
    # moment to paint it.
    shown=0
    for _ in $(seq 1 240); do
        if ! kill -0 "$app_pid" 2> /dev/null; then
            echo "Lirn exited early; its output:" >&2
            cat "$3" >&2
            exit 1
        fi
        if timeout 60 xdotool search --onlyvisible --pid "$app_pid" --name "^Lirn\$" > /dev/null 2>&1; then
            shown=1
            break
        fi
        sleep 0.5
    done
    if [ "$shown" -eq 0 ]; then
        echo "Lirn showed no window within two minutes" >&2
    fi
    sleep 3
    timeout 60 import -window root "$2"
    kill "$app_pid"
    wait "$app_pid" 2> /dev/null || true
' _ "$app" "$shot" "$root/build/lirn-standalone.log"

echo "Lirn started on a virtual display; screenshot saved to $shot"
