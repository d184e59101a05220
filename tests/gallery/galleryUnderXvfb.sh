#!/bin/sh
# Smoke test: the real toolkit-gallery on the SDL2 back end in a real X
# server. Xvfb picks a free display; xdotool clicks the gallery's "Hello"
# button at the point the window's scale gives, and the gallery must print
# the button's line. Everything started here is stopped on every way out.
#   galleryUnderXvfb.sh path/to/toolkit-gallery
set -u
gallery=$1
. "$(dirname "$0")/../support/xvfbSession.sh"
startXvfb

"$gallery" >"$work/out.log" 2>"$work/err.log" &
app=$!
waitFor 150 grep -q '^ready: Hello at' "$work/out.log" || fail "the gallery did not start"
point=$(sed -n 's/^ready: Hello at \([0-9]*\),\([0-9]*\)$/\1 \2/p' "$work/out.log")
set -- $point
fx=$1
fy=$2

findWindow 'Morvik toolkit gallery'
set -- $(at "$fx" "$fy")
x=$1
y=$2

xdotool mousemove --window "$window" "$x" "$y" sleep 0.2 click 1
waitFor 100 grep -q '^button Hello$' "$work/out.log" || fail "the button did not react to a click at $x,$y"

# While the program is busy in a callback the window keeps answering and a
# click is dropped; once it is idle again, clicks count.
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
