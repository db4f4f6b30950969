#!/usr/bin/env bash
# Starts the standalone Lirn on the current X display (a window manager must be up), clicks
# through the quiz as a student would and checks the window's picture after every step: the
# Quiz tab, an answer (scored: a green button appears), Next (the colours go), another answer.
#
# Every step is announced as it starts. The check keeps its own time limit, below the one the
# test run gives it (LIRN_QUIZ_CHECK_SECONDS, 210 s unless set): when a step fails or the time
# runs out, it names the step, the last picture (kept in the screenshot folder) and what that
# picture showed (the window's size and place, its average colour, the count the step waited
# for), so a lost click reads as a failed step rather than as a time-out. Each step waits for
# what it needs (a window, a colour) for as long as the limit allows, and each command that could
# hang may take what is left of it: on a loaded machine a picture alone can take many seconds, and
# only a check that can no longer end in time fails.
#
# Usage: standalone-quiz-check.sh <path of the standalone program> <folder for the screenshots>
set -euo pipefail
[ -n "${LIRN_TRACE:-}" ] && set -x

app="$1"
out="$2"
mkdir -p "$out"
rm -f "$out"/*.png

limit="${LIRN_QUIZ_CHECK_SECONDS:-210}"
start=$SECONDS
deadline=$((start + limit))
current_step="starting the program"
last_picture=""
last_count=""
wid=""
wx=""
wy=""

home="$(mktemp -d)"
HOME="$home" "$app" > "$out/standalone.log" 2>&1 &
pid=$!

# A watchdog for a command that hangs past the limit: it wakes the script, which then reports
# the step it was on. It sleeps in short steps, so that nothing of it outlives the script for
# long, and keeps away from the output that the test run reads.
(
    while [ "$SECONDS" -lt "$((deadline + 5))" ]; do
        sleep 1
    done
    kill -USR1 "$$" 2> /dev/null || true
) > /dev/null 2>&1 < /dev/null &
watchdog=$!

cleanup()
{
    kill "$watchdog" 2> /dev/null || true
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

# What is left of the time limit, for a command that could hang: at least 15 s, so that one
# started near the end, or while a failure is reported, still has a fair chance to finish.
left()
{
    local seconds=$((deadline - SECONDS))
    [ "$seconds" -lt 15 ] && seconds=15
    echo "$seconds"
}

say()
{
    echo "standalone-quiz-check: $*"
}

step()
{
    current_step="$1"
    last_count=""
    say "step: $current_step ($((SECONDS - start)) s in)"
}

# What a picture shows: the window's size and place, and the average colour of the window's
# part of it.
describe_picture()
{
    local picture="$1"
    if [ ! -f "$picture" ]; then
        echo "no picture taken"
        return
    fi
    local size="" average="unknown" info
    if [ -n "$wid" ] && info="$(timeout "$(left)" xwininfo -id "$wid" 2> /dev/null)"; then
        size="$(awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }' <<< "$info")"
    fi
    if [ -n "$size" ] && [ "$size" != "x" ] && [ -n "$wx" ]; then
        average="$(timeout "$(left)" convert "$picture" -crop "${size}+${wx}+${wy}" +repage -resize '1x1!' \
            -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info: 2> /dev/null || echo unknown)"
        echo "window ${size} at ${wx},${wy}, average colour (${average})${last_count:+, counted ${last_count}}"
    else
        average="$(timeout "$(left)" convert "$picture" -resize '1x1!' \
            -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info: 2> /dev/null || echo unknown)"
        echo "no window of the program found; the whole screen's average colour (${average})"
    fi
}

fail()
{
    trap '' USR1
    kill "$watchdog" 2> /dev/null || true
    echo "standalone-quiz-check: FAILED at step '$current_step': $*" >&2
    if [ -n "$last_picture" ]; then
        echo "standalone-quiz-check: last picture $last_picture: $(describe_picture "$last_picture")" >&2
    else
        echo "standalone-quiz-check: no picture was taken" >&2
    fi
    # A picture of the screen as the failure left it.
    if timeout "$(left)" import -window root "$out/at-failure.png" 2> /dev/null; then
        echo "standalone-quiz-check: the screen now: $out/at-failure.png: $(describe_picture "$out/at-failure.png")" >&2
    fi
    echo "standalone-quiz-check: program output (last 40 lines):" >&2
    tail -n 40 "$out/standalone.log" >&2 || true
    exit 1
}

trap 'fail "still running after the time limit of ${limit} s"' USR1

# Whether the time limit has passed; a loop that waits for something calls it every round.
check_time()
{
    if [ "$SECONDS" -ge "$deadline" ]; then
        fail "the time limit of ${limit} s ran out$([ -n "$*" ] && echo " while $*")"
    fi
}

# Finds the program's own mapped window (the window manager has windows of that name too).
find_window()
{
    wid=""
    while true; do
        wid="$(timeout "$(left)" xdotool search --onlyvisible --pid "$pid" --name '^Lirn$' 2> /dev/null | head -n 1 || true)"
        [ -n "$wid" ] && return 0
        kill -0 "$pid" 2> /dev/null || fail "the program ended before its window appeared"
        check_time "waiting for a window called Lirn"
        sleep 0.2
    done
}

# Reads the window's place on the screen into wx and wy.
place()
{
    local info
    # A window can be replaced while the program starts: then the new one is looked for.
    if ! info="$(timeout "$(left)" xwininfo -id "$wid" 2> /dev/null)"; then
        find_window
        info="$(timeout "$(left)" xwininfo -id "$wid" 2> /dev/null)" || fail "the window went away"
    fi
    eval "$(awk '/Absolute upper-left X/ { print "wx=" $4 } /Absolute upper-left Y/ { print "wy=" $4 }' <<< "$info")"
}

# A picture of the whole screen; the window's place is read with it.
take()
{
    last_picture="$out/$1.png"
    timeout "$(left)" import -window root "$last_picture" || fail "no picture could be taken"
}

step "waiting for the window"
find_window
sleep 1 # let it lay out and paint

# The editor starts where the window's own bars end: its top-left pixel is the black start of
# its gradient, below the framework's option bar and its notice about muted input (at least 20
# rows that are not black). A window not painted yet is black from its first row, so pictures
# are taken until the gradient shows below the bars, however late a busy machine paints.
# The window manager may still be placing the window, so its place is read with every picture.
step "waiting for the quiz window to be painted"
ey=""
while true; do
    check_time "waiting for the quiz window's gradient"
    # The window manager frames the window after it appears, which moves it: a picture counts
    # only when the window stood still while it was taken.
    place
    before="$wx,$wy"
    take start
    place
    if [ "$wx,$wy" != "$before" ]; then
        sleep 0.5
        continue
    fi
    row="$(timeout "$(left)" convert "$last_picture" -crop "1x200+$((wx + 3))+$wy" -depth 8 txt:- | awk 'NR > 1 {
        split ($1, p, "[,:]"); gsub (/[()]/, "", $2); split ($2, c, ",");
        dark = c[1] < 3 && c[2] < 3 && c[3] < 3;
        if (dark && bars >= 20 && ! found) { print p[2]; found = 1 }
        if (! dark) bars++;
    }')" || row=""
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
    local before
    for _ in 1 2 3 4 5; do
        locate
        before="$wx,$wy"
        take "$1"
        place
        [ "$wx,$wy" = "$before" ] && break
    done
    locate
}

# Counts the pixels of one colour family in a rectangle of the editor.
count()
{
    local picture="$1" x="$2" y="$3" w="$4" h="$5" kind="$6"
    timeout "$(left)" convert "$out/$picture.png" -crop "${w}x${h}+$((ex + x))+$((ey + y))" -depth 8 txt:- |
        awk -v kind="$kind" 'NR > 1 {
            gsub (/[()]/, "", $2); split ($2, c, ",");
            r = c[1]; g = c[2]; b = c[3];
            if (kind == "green" && g > 90 && r < 70 && b < 70) n++;
            if (kind == "light" && r > 170 && g > 170 && b > 170) n++;
            if (kind == "blue" && b > 120 && r < 90 && g > 70 && g < 160) n++;
        } END { print n + 0 }'
}

# Takes pictures until the count of a colour family in a rectangle passes a test, for as long
# as the time limit allows: a busy machine repaints late. A failure names what was counted last.
# Usage: shot_until picture x y w h kind -gt|-lt limit
shot_until()
{
    local picture="$1" x="$2" y="$3" w="$4" h="$5" kind="$6" op="$7" bound="$8" n
    while true; do
        check_time "waiting for $kind pixels $op $bound in ${w}x${h}+${x}+${y} of the editor"
        shot "$picture"
        n="$(count "$picture" "$x" "$y" "$w" "$h" "$kind")" || n=0
        last_count="$n $kind pixels in ${w}x${h}+${x}+${y} of the editor (wanted $op $bound)"
        case "$op" in
            -gt) [ "$n" -gt "$bound" ] && return 0 ;;
            -lt) [ "$n" -lt "$bound" ] && return 0 ;;
        esac
        sleep 0.5
    done
    return 1
}

click()
{
    # Onto the control first, then a press and a release as a hand would make them. The window
    # can move when the pointer enters it (the window manager and the framework both place it):
    # the pointer follows until the window stands still.
    local target=""
    check_time "clicking at $1,$2 of the editor"
    for _ in 1 2 3 4 5; do
        locate
        [ "$target" = "$ex,$ey" ] && break
        target="$ex,$ey"
        timeout "$(left)" xdotool mousemove "$((ex + $1))" "$((ey + $2))" || fail "the mouse could not be moved"
        sleep 0.3
    done
    timeout "$(left)" xdotool mousedown 1 || fail "the mouse button could not be pressed"
    sleep 0.1
    timeout "$(left)" xdotool mouseup 1 || fail "the mouse button could not be released"
    sleep 1
}

# The window itself: captions in the header, the tab bar and the score line.
step "the difficulty button's caption"
shot_until start 316 26 113 20 light -gt 20 || fail "no caption on the difficulty button"
step "the score line"
shot_until start 76 520 300 20 light -gt 60 || fail "no score line"

# The Quiz tab (its page is blue), then the first answer: the guess is scored and coloured.
step "clicking the Quiz tab"
click 186 135
shot_until quiz 38 161 380 240 blue -gt 20000 || fail "the Quiz tab did not open"
step "clicking the first answer"
click 125 171
shot_until answered 38 161 380 240 green -gt 100 || fail "no answer turned green after a guess"

# Next draws a new question and takes the colours away.
step "clicking Next"
click 289 437
shot_until next 38 161 380 240 green -lt 20 || fail "the colours stayed after Next"

# A second guess is scored too.
step "clicking a second answer"
click 125 200
shot_until second 38 161 380 240 green -gt 100 || fail "no answer turned green after the second guess"

step "checking the program still runs"
kill -0 "$pid" 2> /dev/null || fail "the program ended during the quiz"
cp "$out/second.png" "$out/lirn-standalone-quiz.png"
say "the quiz ran in the standalone program in $((SECONDS - start)) s (pictures in $out; last: $(describe_picture "$out/second.png"))"
