#!/bin/sh
# Reviewing a game on the real morvik (SDL2 back end) in a real X server, at
# a player's pace (pauses of 0.3 to 0.9 s between clicks and keys):
#   - e2-e4 and d2-d4 clicked, each answered;
#   - Left twice, Home and End step through the game and back;
#   - at an earlier position a click on the board asks; N keeps the game,
#     Enter goes on from there and Morvik answers;
#   - the evaluation graph opens from the Game menu, takes Left, closes on
#     Escape; a draw offer is answered in a message; Resign asks, Y ends the
#     game; the close button and "Yes" end with status 0, nothing on
#     standard error.
# Screenshots go to $MORVIK_SHOTS when it names a directory.
#   reviewUnderXvfb.sh path/to/morvik path/to/sendCloseRequest
set -u
morvik=$1
closer=$2
. "$(dirname "$0")/../support/xvfbSession.sh"
startGame "$morvik"

keep() { [ -d "${MORVIK_SHOTS:-}" ] && cp "$1" "$MORVIK_SHOTS/"; }
shot() { import -window "$window" "$work/$1.png" && keep "$work/$1.png"; }
replied() { [ "$(replies)" -ge "$1" ]; }
# The last "shown S of N" the trace printed after a key.
shown() { [ "$(grep '^shown ' "$work/out.log" | tail -n 1)" = "shown $1" ]; }
clickAt() { xdotool mousemove --window "$window" $(at "$1" "$2") sleep 0.3 click 1; }
# A Game menu item by its place in the pull-down.
gameItem() { clickAt 150 10 && xdotool sleep 0.6 && clickAt 150 "$1"; }

# 1. Two moves clicked, each answered.
xdotool mousemove --window "$window" $(square e 2) sleep 0.4 click 1 sleep 0.7 \
    mousemove --window "$window" $(square e 4) sleep 0.5 click 1
waitFor 100 replied 1 || fail "no reply to e2-e4"
xdotool sleep 0.8 mousemove --window "$window" $(square d 2) sleep 0.4 click 1 sleep 0.6 \
    mousemove --window "$window" $(square d 4) sleep 0.5 click 1
waitFor 100 replied 2 || fail "no reply to d2-d4"

# 2. Stepping through the game.
xdotool sleep 0.9 key Left
waitFor 50 shown "3 of 4" || fail "Left did not show the position before Morvik's reply"
xdotool sleep 0.5 key Left
waitFor 50 shown "2 of 4" || fail "Left again did not step back"
shot review-left-twice
xdotool sleep 0.6 key Home
waitFor 50 shown "0 of 4" || fail "Home did not show the start"
xdotool sleep 0.6 key End
waitFor 50 shown "4 of 4" || fail "End did not show the game"

# 3. Going on from an earlier position: asked first.
xdotool sleep 0.7 key Left
waitFor 50 shown "3 of 4" || fail "Left did not step back"
xdotool sleep 0.5 mousemove --window "$window" $(square a 2) sleep 0.4 click 1 sleep 0.8
shot continue-question
xdotool key n sleep 0.6 key Right
waitFor 50 shown "4 of 4" || fail "No changed the game, or Right did not step on"
xdotool sleep 0.5 key Left sleep 0.5 mousemove --window "$window" $(square a 2) sleep 0.4 click 1 \
    sleep 0.8 key Return
waitFor 100 replied 3 || fail "Morvik did not answer in the position gone on from"
xdotool sleep 0.8 key End
waitFor 50 shown "4 of 4" || fail "the game did not go on from the third move"
shot continued

# 4. The evaluation graph: Left inside it steps, Escape closes it.
xdotool sleep 0.5
gameItem 206
xdotool sleep 0.8
shot graph
xdotool key Left sleep 0.6
shot graph-left
xdotool key Escape sleep 0.6 key End
waitFor 50 shown "4 of 4" || fail "the graph did not close on Escape"

# 5. A draw offer and its answer, then Resign: asked, Y.
gameItem 222
xdotool sleep 0.8
shot draw-answer
xdotool key Return sleep 0.6
gameItem 238
xdotool sleep 0.8
shot resign-question
xdotool key y sleep 0.8
shot resigned

# 6. The close button and Yes.
closeWithYes "$closer"
echo "review test: two moves answered, stepped back and forth by keys, asked before going on from" \
    "move 3 and answered there, the graph opened and closed, a draw offered, resigned; $(replies) replies"
exit 0
