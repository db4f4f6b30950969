#!/usr/bin/env bash
# Runs a command on the current X display with a window manager up. JUCE windows on a bare
# Xvfb (no window manager) can die with an X BadAtom error. Used inside xvfb-run.
set -uo pipefail

twm > /dev/null 2>&1 &
wm_pid=$!
sleep 1

"$@"
status=$?

kill "$wm_pid" 2> /dev/null || true
wait "$wm_pid" 2> /dev/null || true
exit "$status"
