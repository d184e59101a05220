#!/bin/sh
# The clipboard and the keyboard of the real game on the SDL2 back end in a
# real X server: xclip puts a FEN on the clipboard, Ctrl+V starts a game from
# it and Morvik, to move there, takes the hanging queen; Ctrl+C puts the new
# position's FEN on the clipboard, where xclip reads it; a move typed with
# xdotool and Enter is played and answered. The window is then killed (the
# exit path has a smoke test of its own).
#   clipboardUnderXvfb.sh path/to/morvik
set -u
morvik=$1
. "$(dirname "$0")/../support/xvfbSession.sh"
startGame "$morvik"
# Keys go the way of a keyboard: to the window that has the focus.
xdotool windowfocus --sync "$window" mousemove --window "$window" $(at 500 300) sleep 0.2 click 1

# Black to move, its queen on d5 free to take White's on a2.
printf '4k3/8/8/3q4/8/8/Q7/4K3 b - - 0 1\n' | xclip -selection clipboard -i
xdotool key ctrl+v
waitFor 100 grep -q '^morvik ' "$work/out.log" || fail "no move of Morvik's after the paste"
reply=$(sed -n 's/^morvik //p' "$work/out.log" | head -n 1)
[ "$reply" = d5a2 ] || fail "Morvik played $reply, not d5a2"

xdotool key ctrl+c
sleep 0.5
fen=$(timeout 5 xclip -selection clipboard -o)
[ "$fen" = "4k3/8/8/8/8/8/q7/4K3 w - - 0 2" ] || fail "the clipboard holds '$fen'"

xdotool type --delay 100 Kf1
xdotool key Return
twoReplies() { [ "$(grep -c '^morvik ' "$work/out.log")" -ge 2 ]; }
waitFor 100 twoReplies || fail "no reply to the typed Kf1"

echo "clipboard test: pasted a FEN, Morvik took with $reply, copied '$fen', typed Kf1 was answered"
exit 0
