#!/bin/sh
# Smoke test: the real toolkit-gallery on the SDL2 back end in a real X
# server. Xvfb picks a free display; xdotool clicks the gallery's "Hello"
# button at the point the window's scale gives, and the gallery must print
# the button's line. Everything started here is stopped on every way out.
#   galleryUnderXvfb.sh path/to/toolkit-gallery
set -u
gallery=$1
work=$(mktemp -d)
xvfb=""
app=""

cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -n "$app" ] && wait "$app" 2>/dev/null
    [ -n "$xvfb" ] && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "smoke test: $1" >&2
    for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
    exit 1
}

# Waits up to $1 tenths of a second for the command in the other arguments.
waitFor() {
    limit=$1
    shift
    i=0
    until "$@"; do
        i=$((i + 1))
        [ "$i" -ge "$limit" ] && return 1
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
waitFor 100 test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY

"$gallery" >"$work/out.log" 2>"$work/err.log" &
app=$!
waitFor 150 grep -q '^ready: Hello at' "$work/out.log" || fail "the gallery did not start"
point=$(sed -n 's/^ready: Hello at \([0-9]*\),\([0-9]*\)$/\1 \2/p' "$work/out.log")
set -- $point
fx=$1
fy=$2

window=$(timeout 10 xdotool search --sync --onlyvisible --name 'Morvik toolkit gallery' | head -n 1)
[ -n "$window" ] || fail "no gallery window"
eval "$(xdotool getwindowgeometry --shell "$window")"
# Whole-number scale, letterboxed: the same rule as the back end.
sx=$((WIDTH / 640))
sy=$((HEIGHT / 350))
scale=$((sx < sy ? sx : sy))
[ "$scale" -ge 1 ] || fail "window too small: ${WIDTH}x${HEIGHT}"
x=$(((WIDTH - 640 * scale) / 2 + fx * scale + scale / 2))
y=$(((HEIGHT - 350 * scale) / 2 + fy * scale + scale / 2))

xdotool mousemove --window "$window" "$x" "$y" sleep 0.2 click 1
waitFor 100 grep -q '^button Hello$' "$work/out.log" || fail "the button did not react to a click at $x,$y"

# While the program is busy in a callback the window keeps answering and a
# click is dropped; once it is idle again, clicks count.
at() { echo $(((WIDTH - 640 * scale) / 2 + $1 * scale)) $(((HEIGHT - 350 * scale) / 2 + $2 * scale)); }
xdotool mousemove --window "$window" $(at 170 10) click 1 sleep 0.3 mousemove --window "$window" $(at 170 46) click 1
waitFor 50 grep -q '^busy start$' "$work/out.log" || fail "the busy item did not start"
xdotool sleep 0.5 mousemove --window "$window" "$x" "$y" sleep 0.1 click 1
waitFor 60 grep -q '^busy done$' "$work/out.log" || fail "the busy item did not end"
sleep 0.5
[ "$(grep -c '^button Hello$' "$work/out.log")" -eq 1 ] || fail "a click while busy was not dropped"
xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 click 1
waitFor 50 test "$(grep -c '^button Hello$' "$work/out.log")" -eq 2 || fail "the button did not react after the busy time"
echo "smoke test: window ${WIDTH}x${HEIGHT}, scale $scale, clicked $x,$y: button Hello reacted, a click while busy was dropped"
exit 0
