#!/usr/bin/env bash
# Starts the standalone Lirn on the current X display (a window manager must be up), clicks
# through the quiz as a student would and checks the window's picture after every step: the
# Quiz tab, an answer (scored: a green button appears), Next (the colours go), another answer.
#
# Usage: standalone-quiz-check.sh <path of the standalone program> <folder for the screenshots>
set -euo pipefail
[ -n "${LIRN_TRACE:-}" ] && set -x

app="$1"
out="$2"
mkdir -p "$out"

home="$(mktemp -d)"
HOME="$home" "$app" > "$out/standalone.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; rm -rf "$home"' EXIT

fail()
{
    echo "standalone-quiz-check: $*" >&2
    echo "program output:" >&2
    cat "$out/standalone.log" >&2 || true
    exit 1
}

# Finds the program's own mapped window (the window manager has windows of that name too).
find_window()
{
    wid=""
    for _ in $(seq 1 150); do
        wid="$(xdotool search --onlyvisible --pid "$pid" --name '^Lirn$' 2> /dev/null | head -n 1 || true)"
        [ -n "$wid" ] && return 0
        kill -0 "$pid" 2> /dev/null || fail "the program ended before its window appeared"
        sleep 0.2
    done
    fail "no window called Lirn appeared"
}

find_window
sleep 1 # let it lay out and paint

shot()
{
    import -window root "$out/$1.png"
}

# Reads the window's place on the screen into wx and wy.
place()
{
    local info
    # A window can be replaced while the program starts: then the new one is looked for.
    if ! info="$(xwininfo -id "$wid" 2> /dev/null)"; then
        find_window
        info="$(xwininfo -id "$wid" 2> /dev/null)" || fail "the window went away"
    fi
    eval "$(awk '/Absolute upper-left X/ { print "wx=" $4 } /Absolute upper-left Y/ { print "wy=" $4 }' <<< "$info")"
}

# The editor starts where the window's own bars end: its top-left pixel is the black start of
# its gradient, below the framework's option bar and its notice about muted input (at least 20
# rows that are not black). A window not painted yet is black from its first row, so pictures
# are taken until the gradient shows below the bars, for at most 20 s on a busy machine.
# The window manager may still be placing the window, so its place is read with every picture.
ey=""
for _ in $(seq 1 40); do
    place
    shot start
    row="$(convert "$out/start.png" -crop "1x200+$((wx + 3))+$wy" -depth 8 txt:- | awk 'NR > 1 {
        split ($1, p, "[,:]"); gsub (/[()]/, "", $2); split ($2, c, ",");
        dark = c[1] < 3 && c[2] < 3 && c[3] < 3;
        if (dark && bars >= 20 && ! found) { print p[2]; found = 1 }
        if (! dark) bars++;
    }')"
    if [ -n "$row" ]; then
        ey=$((wy + row))
        break
    fi
    sleep 0.5
done
[ -n "$ey" ] || fail "the quiz window's gradient was not found"
ex=$((wx + 1))

# The window can still move (the window manager, or the framework centring it again), so its
# place is read again before every picture and every click; the editor keeps its place in it.
locate()
{
    place
    ex=$((wx + 1))
    ey=$((wy + row))
}

shot()
{
    locate
    import -window root "$out/$1.png"
}

# Counts the pixels of one colour family in a rectangle of the editor.
count()
{
    local picture="$1" x="$2" y="$3" w="$4" h="$5" kind="$6"
    convert "$out/$picture.png" -crop "${w}x${h}+$((ex + x))+$((ey + y))" -depth 8 txt:- |
        awk -v kind="$kind" 'NR > 1 {
            gsub (/[()]/, "", $2); split ($2, c, ",");
            r = c[1]; g = c[2]; b = c[3];
            if (kind == "green" && g > 90 && r < 70 && b < 70) n++;
            if (kind == "light" && r > 170 && g > 170 && b > 170) n++;
        } END { print n + 0 }'
}

# Takes pictures until the count of a colour family in a rectangle passes a test, for at most
# 20 s: a busy machine repaints late. Usage: shot_until picture x y w h kind -gt|-lt limit
shot_until()
{
    local picture="$1" x="$2" y="$3" w="$4" h="$5" kind="$6" test="$7" limit="$8"
    for _ in $(seq 1 40); do
        shot "$picture"
        [ "$(count "$picture" "$x" "$y" "$w" "$h" "$kind")" "$test" "$limit" ] && return 0
        sleep 0.5
    done
    return 1
}

click()
{
    # Onto the control first, then a press and a release as a hand would make them.
    locate
    xdotool mousemove "$((ex + $1))" "$((ey + $2))"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    sleep 1
}

# The window itself: captions in the header, the tab bar and the score line.
shot_until start 316 26 113 20 light -gt 20 || fail "no caption on the difficulty button"
shot_until start 76 520 300 20 light -gt 60 || fail "no score line"

# The Quiz tab, then the first answer: the guess is scored and coloured.
click 186 135
click 125 171
shot_until answered 38 161 380 240 green -gt 100 || fail "no answer turned green after a guess"

# Next draws a new question and takes the colours away.
click 289 437
shot_until next 38 161 380 240 green -lt 20 || fail "the colours stayed after Next"

# A second guess is scored too.
click 125 200
shot_until second 38 161 380 240 green -gt 100 || fail "no answer turned green after the second guess"

kill -0 "$pid" 2> /dev/null || fail "the program ended during the quiz"
cp "$out/second.png" "$out/lirn-standalone-quiz.png"
echo "standalone-quiz-check: the quiz ran in the standalone program (pictures in $out)"
