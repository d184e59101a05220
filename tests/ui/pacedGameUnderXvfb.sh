#!/bin/sh
# The game at a player's pace: the real morvik on the SDL2 back end in a real
# X server, used as a player would, with pauses of 0.3 to 1.2 s between
# pointer moves, clicks and keys, every one of which must take effect:
#   - "Options" opened and walked with the arrow keys to "Play...", the time
#     per move typed as 30 and the dialog closed with OK;
#   - e2-e4 clicked; Morvik still thinks 2.5 s later (the 30 s took), and
#     Space makes it answer within about a second ("move now");
#   - d2-d4 clicked; the window's close button during the search makes Morvik
#     answer as soon, then asks "Exit Morvik ?"; "Yes" ends with status 0.
# Morvik's trace prints its moves and the exit question. Everything started
# here is stopped on every way out.
#   pacedGameUnderXvfb.sh path/to/morvik path/to/sendCloseRequest
set -u
morvik=$1
closer=$2
. "$(dirname "$0")/../support/xvfbSession.sh"
startGame "$morvik"

now() { date +%s%N; }
# Milliseconds from $1 until Morvik's reply number $2 (or the exit question).
waitReply() {
    since=$1
    waitFor 100 sh -c "[ \$(grep -c '$2' '$work/out.log') -ge $3 ]" || return 1
    echo $((($(now) - since) / 1000000))
}

# The menu, the dialog and the typed time, as a player takes them in.
xdotool mousemove --window "$window" $(at 90 10) sleep 0.3 click 1 sleep 0.85 \
    key Down sleep 0.45 key Down sleep 1.2 key Down sleep 0.6 key Up sleep 0.95 key Up sleep 0.35 \
    key Return sleep 0.7
# The time field of "PLAY OPTIONS": 10 pixels inside the client (200, 120).
xdotool mousemove --window "$window" $(at 440 137) sleep 0.4 click 1 sleep 0.8 \
    key End sleep 0.3 key BackSpace sleep 0.5 key BackSpace sleep 0.9 key BackSpace sleep 0.55 \
    type --delay 400 30
xdotool sleep 0.6 key Return sleep 1.0 mousemove --window "$window" $(at 345 215) sleep 0.5 click 1 sleep 0.75

# e2-e4: with 30 s a move Morvik is still thinking 2.5 s later; Space moves now.
xdotool mousemove --window "$window" $(square e 2) sleep 0.3 click 1 sleep 1.1 \
    mousemove --window "$window" $(square e 4) sleep 0.45 click 1
sleep 2.5
[ "$(replies)" -eq 0 ] || fail "Morvik replied at once: a key of the menu walk or of the typed time was lost"
pressed=$(now)
xdotool key space
spaceMs=$(waitReply "$pressed" '^morvik ' 1) || fail "no reply after Space: a click of e2-e4 or the Space was lost"
[ "$spaceMs" -le 1500 ] || fail "Morvik took $spaceMs ms to move after Space"

# d2-d4, then the close button during the search.
xdotool sleep 0.9 mousemove --window "$window" $(square d 2) sleep 0.65 click 1 sleep 0.4 \
    mousemove --window "$window" $(square d 4) sleep 1.0 click 1
sleep 1.5
[ "$(replies)" -eq 1 ] || fail "Morvik replied to d2-d4 at once"
closed=$(now)
"$closer" "$window" || fail "cannot ask the window to close"
closeMs=$(waitReply "$closed" '^exit question: yes at ' 1) || fail "the close button did not ask"
[ "$closeMs" -le 1500 ] || fail "the exit question came $closeMs ms after the close button"
[ "$(replies)" -eq 2 ] || fail "no reply before the exit question: a click of d2-d4 was lost"
reply1=$(sed -n 's/^morvik //p' "$work/out.log" | head -n 1)
reply2=$(sed -n 's/^morvik //p' "$work/out.log" | sed -n 2p)
xdotool sleep 0.5 mousemove --window "$window" $(exitYesPoint) sleep 0.3 click 1
awaitExit
echo "paced test: window ${WIDTH}x${HEIGHT}, scale $scale: 30 s a move typed through the menu;" \
    "e2-e4, Morvik $reply1 ${spaceMs} ms after Space; d2-d4, Morvik $reply2 and the exit question" \
    "${closeMs} ms after the close button; Yes ended the game with status 0"
exit 0
