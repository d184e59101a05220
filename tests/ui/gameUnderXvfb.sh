#!/bin/sh
# Smoke test: the real morvik game on the SDL2 back end in a real X server.
# xdotool clicks e2 and e4 at the points the window's scale gives; Morvik
# must reply (its trace prints the move). Backspace takes the pair back, Shift+H
# asks for a hint, the Game menu's "Flip board" turns the board by mouse and
# Shift+F back by key, and a second pair goes with Ctrl+Z (the trace prints the
# game after each key). Then the window is asked to close as its close button
# does, "Yes" is clicked in "Exit Morvik ?", and the program must end with
# status 0. Everything started here is stopped on every way out.
#   gameUnderXvfb.sh path/to/morvik path/to/sendCloseRequest
set -u
morvik=$1
closer=$2
. "$(dirname "$0")/../support/xvfbSession.sh"
startGame "$morvik"

# The centres of e2 and e4: squares 36 pixels apart from (11, 52) on the screen.
xdotool mousemove --window "$window" $(at 172 285) sleep 0.2 click 1 sleep 0.2 \
    mousemove --window "$window" $(at 172 213) sleep 0.2 click 1
waitFor 100 grep -q '^morvik ' "$work/out.log" || fail "Morvik did not reply to e2-e4"
reply=$(sed -n 's/^morvik //p' "$work/out.log" | head -n 1)

xdotool key --window "$window" BackSpace
waitFor 50 grep -q '^key 8: moves 0 flipped 0 hint -$' "$work/out.log" || fail "Backspace did not take the pair back"
xdotool key --window "$window" H
waitFor 100 grep -q '^key 72: moves 0 flipped 0 hint [a-h][1-8][a-h][1-8]$' "$work/out.log" ||
    fail "H showed no hint"
hint=$(sed -n 's/^key 72: .* hint //p' "$work/out.log")
# Game, then its fourth item "Flip board"; F turns the board back.
xdotool mousemove --window "$window" $(at 150 10) sleep 0.2 click 1 sleep 0.2 \
    mousemove --window "$window" $(at 150 78) sleep 0.2 click 1 sleep 0.2
xdotool key --window "$window" F
waitFor 50 grep -q '^key 70: moves 0 flipped 0 ' "$work/out.log" || fail "the menu did not flip the board"
xdotool mousemove --window "$window" $(at 172 285) sleep 0.2 click 1 sleep 0.2 \
    mousemove --window "$window" $(at 172 213) sleep 0.2 click 1
replies() { test "$(grep -c '^morvik ' "$work/out.log")" -ge "$1"; }
waitFor 100 replies 2 || fail "Morvik did not reply to e2-e4 again"
xdotool key --window "$window" ctrl+z
waitFor 50 grep -q '^key 26: moves 0 ' "$work/out.log" || fail "Ctrl+Z did not take the pair back"

"$closer" "$window" || fail "cannot ask the window to close"
waitFor 50 grep -q '^exit question: yes at ' "$work/out.log" || fail "the close button did not ask"
xdotool mousemove --window "$window" $(exitYesPoint) sleep 0.2 click 1
awaitExit
echo "smoke test: window ${WIDTH}x${HEIGHT}, scale $scale: e2-e4 played, Morvik replied $reply, taken back, hint $hint, flipped and back, Ctrl+Z took back, Yes ended the game with status 0"
exit 0
