#!/bin/sh
# Smoke test: the real morvik game on the SDL2 back end in a real X server.
# xdotool clicks e2 and e4 at the points the window's scale gives; Morvik
# must reply (its trace prints the move); then the window is asked to close
# as its close button does, "Yes" is clicked in "Exit Morvik ?", and the
# program must end with status 0. Everything started here is stopped on
# every way out.
#   gameUnderXvfb.sh path/to/morvik path/to/sendCloseRequest
set -u
morvik=$1
closer=$2
. "$(dirname "$0")/../support/xvfbSession.sh"
startXvfb

mkdir "$work/drive"
"$morvik" --drive "$work/drive" --trace >"$work/out.log" 2>"$work/err.log" &
app=$!
waitFor 150 grep -q '^ready$' "$work/out.log" || fail "the game did not start"

findWindow '^Morvik$'

# The centres of e2 and e4: squares 36 pixels apart from (11, 52) on the screen.
xdotool mousemove --window "$window" $(at 172 285) sleep 0.2 click 1 sleep 0.2 \
    mousemove --window "$window" $(at 172 213) sleep 0.2 click 1
waitFor 100 grep -q '^morvik ' "$work/out.log" || fail "Morvik did not reply to e2-e4"
reply=$(sed -n 's/^morvik //p' "$work/out.log" | head -n 1)

"$closer" "$window" || fail "cannot ask the window to close"
waitFor 50 grep -q '^exit question: yes at ' "$work/out.log" || fail "the close button did not ask"
point=$(sed -n 's/^exit question: yes at \([0-9]*\),\([0-9]*\)$/\1 \2/p' "$work/out.log")
set -- $point
xdotool mousemove --window "$window" $(at "$1" "$2") sleep 0.2 click 1

i=0
while kill -0 "$app" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -ge 100 ] && fail "the game did not end after Yes"
    sleep 0.1
done
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "smoke test: window ${WIDTH}x${HEIGHT}, scale $scale: e2-e4 played, Morvik replied $reply, Yes ended the game with status 0"
exit 0
