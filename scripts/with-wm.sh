#!/usr/bin/env bash
# Runs a command on the current X display with a window manager up. JUCE windows on a bare
# Xvfb (no window manager) can die with an X BadAtom error, so a window manager that does not
# come up fails the run instead of letting the tests run on a bare display. Used inside xvfb-run.
set -uo pipefail

log="$(mktemp)"
rc="$(mktemp)"
# New windows are placed at once (twm would otherwise wait, holding the server, for a click to
# place each one), and the fonts are ones every X server has.
cat > "$rc" << 'TWMRC'
RandomPlacement
UsePPosition "on"
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
TWMRC

# In a UTF-8 locale twm asks for font sets that a minimal system lacks; it needs no more than
# the C locale.
LC_ALL=C twm -f "$rc" > "$log" 2>&1 &
wm_pid=$!

# twm gives up at once when it cannot start (no fonts, another window manager, no display);
# one that is still running after a moment has taken over the display.
up=0
for _ in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.2
    if ! kill -0 "$wm_pid" 2> /dev/null; then
        break
    fi
    up=$((up + 1))
done

if [ "$up" -lt 10 ]; then
    echo "with-wm.sh: the window manager (twm) did not stay up on display ${DISPLAY:-?}:" >&2
    cat "$log" >&2
    rm -f "$log" "$rc"
    exit 1
fi

"$@"
status=$?

kill "$wm_pid" 2> /dev/null || true
wait "$wm_pid" 2> /dev/null || true
rm -f "$log" "$rc"
exit "$status"
