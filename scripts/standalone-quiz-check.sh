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

wid=""
for _ in $(seq 1 150); do
    wid="$(xdotool search --name '^Lirn$' 2> /dev/null | head -n 1 || true)"
    [ -n "$wid" ] && break
    kill -0 "$pid" 2> /dev/null || fail "the program ended before its window appeared"
    sleep 0.2
done
[ -n "$wid" ] || fail "no window called Lirn appeared"
sleep 2 # let it lay out and paint

eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print "wx=" $4 } /Absolute upper-left Y/ { print "wy=" $4 }')"

shot()
{
    import -window root "$out/$1.png"
}

# The editor starts where the window's own bars end: its top-left pixel is the black start of
# its gradient, below the title bar and the framework's notice about muted input.
shot start
ey=""
while read -r row colour; do
    case "$colour" in
        \#000000* | \#010101* | \#020202*) ey=$((wy + row)); break ;;
    esac
done < <(convert "$out/start.png" -crop "1x200+$((wx + 3))+$wy" txt:- | awk 'NR > 1 { split ($1, p, "[,:]"); print p[2], $3 }')
[ -n "$ey" ] || fail "the quiz window's gradient was not found"
ex=$((wx + 1))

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

click()
{
    # Onto the control first, then a press and a release as a hand would make them.
    xdotool mousemove "$((ex + $1))" "$((ey + $2))"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    sleep 1
}

# The window itself: captions in the header, the tab bar and the score line.
[ "$(count start 316 26 113 20 light)" -gt 20 ] || fail "no caption on the difficulty button"
[ "$(count start 76 520 300 20 light)" -gt 60 ] || fail "no score line"

# The Quiz tab, then the first answer: the guess is scored and coloured.
click 186 135
click 125 171
shot answered
[ "$(count answered 38 161 380 240 green)" -gt 100 ] || fail "no answer turned green after a guess"

# Next draws a new question and takes the colours away.
click 289 437
shot next
[ "$(count next 38 161 380 240 green)" -lt 20 ] || fail "the colours stayed after Next"

# A second guess is scored too.
click 125 200
shot second
[ "$(count second 38 161 380 240 green)" -gt 100 ] || fail "no answer turned green after the second guess"

kill -0 "$pid" 2> /dev/null || fail "the program ended during the quiz"
cp "$out/second.png" "$out/lirn-standalone-quiz.png"
echo "standalone-quiz-check: the quiz ran in the standalone program (pictures in $out)"
