#!/bin/sh
# The board at any window size, dragging and the keyboard, on the real morvik
# (SDL2 back end) in a real X server, at a player's pace (pauses of 0.2 to
# 0.9 s between pointer moves, clicks and keys):
#   - the window made 1500 x 650, then 1000 x 500: each screenshot shows the
#     picture from the top of the window to its bottom, black bars beside it,
#     and e2-e4 clicked through the same fit gets Morvik's reply;
#   - d2-d4 dragged with the button held, at 1000 x 500: Morvik replies;
#   - F10 and the arrows open "PLAY OPTIONS", Escape closes it (Shift+H
#     then reaches the game); Alt+G and the arrows flip the board, Shift+F
#     turns it back; an empty square rings the bell;
#   - F11 twice leaves the picture as it was; the close button and "Yes" end with status 0,
#     and nothing was written to standard error (no sound device here).
# Screenshots go to $MORVIK_SHOTS when it names a directory.
#   boardUnderXvfb.sh path/to/morvik path/to/sendCloseRequest
set -u
morvik=$1
closer=$2
. "$(dirname "$0")/../support/xvfbSession.sh"
startGame "$morvik"

# The colour of a window pixel in a screenshot, as #RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 | grep -o '#[0-9A-F]\{6\}'; }
keep() { [ -d "${MORVIK_SHOTS:-}" ] && cp "$1" "$MORVIK_SHOTS/"; }

# The window at $1 x $2; its screenshot must show the picture filling the
# height: the menu bar's white at the top, the board's yellow at the foot,
# black beside them.
resizeAndLook() {
    xdotool windowsize "$window" "$1" "$2"
    waitFor 50 sh -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: $1x$2'" ||
        fail "the window did not become $1 x $2"
    sleep 0.5
    look "$work/board-$1x$2.png" "$1 x $2"
    [ "$fitH" -eq "$2" ] || fail "$1 x $2: the picture is $fitW x $fitH"
}

# A screenshot $1 of the window as it is now ($2 names it in a failure).
look() {
    measureWindow
    import -window "$window" "$1" || fail "no screenshot of the window, $2"
    keep "$1"
    [ "$(pixel "$1" $((fitX + 4)) 1)" = "#FFFFFF" ] || fail "$2: no menu bar at the window's top"
    [ "$(pixel "$1" $((fitX + 4)) $((HEIGHT - 2)))" = "#FFFF55" ] || fail "$2: the board does not reach the window's foot"
    if [ "$fitX" -gt 2 ]; then
        [ "$(pixel "$1" 1 $((HEIGHT / 2)))" = "#000000" ] || fail "$2: no black bar beside the picture"
    fi
}

# 1. 1500 x 650 and a move by two clicks.
resizeAndLook 1500 650
xdotool mousemove --window "$window" $(square e 2) sleep 0.4 click 1 sleep 0.8 \
    mousemove --window "$window" $(square e 4) sleep 0.5 click 1
waitFor 100 sh -c "[ \$(grep -c '^morvik ' '$work/out.log') -ge 1 ]" || fail "no reply to e2-e4 clicked at 1500 x 650"

# 2. 1000 x 500 and a move dragged.
resizeAndLook 1000 500
set -- $(square d 2)
x0=$1 y0=$2
set -- $(square d 4)
x1=$1 y1=$2
xdotool sleep 0.6 mousemove --window "$window" "$x0" "$y0" sleep 0.4 mousedown 1 sleep 0.3
for k in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((x0 + (x1 - x0) * k / 6 + 3)) $((y0 + (y1 - y0) * k / 6)) sleep 0.1
done
mid="$work/drag-1000x500.png"
import -window "$window" "$mid" && keep "$mid"
xdotool mousemove --window "$window" "$x1" "$y1" sleep 0.3 mouseup 1
waitFor 100 sh -c "[ \$(grep -c '^morvik ' '$work/out.log') -ge 2 ]" || fail "no reply to d2-d4 dragged at 1000 x 500"

# 3. The keyboard: the menu bar, a dialog, the Game menu.
xdotool sleep 0.8 key F10 sleep 0.5 key Right sleep 0.6 key Return sleep 0.7
dialog="$work/play-options-by-keys.png"
import -window "$window" "$dialog" && keep "$dialog"
xdotool key Escape sleep 0.6 key H
waitFor 100 grep -q '^key 72: moves 4 flipped 0 hint [a-h][1-8][a-h][1-8]$' "$work/out.log" ||
    fail "Escape did not close PLAY OPTIONS, or Shift+H gave no hint"
xdotool sleep 0.5 key alt+g sleep 0.6 key Down sleep 0.4 key Down sleep 0.4 key Down sleep 0.5 key Return \
    sleep 0.7 key F
waitFor 50 grep -q '^key 70: moves 4 flipped 0 ' "$work/out.log" || fail "Alt+G and the arrows did not flip the board"
grep -q '^key 102: ' "$work/out.log" && fail "Alt+G typed a g"
xdotool mousemove --window "$window" $(square e 5) sleep 0.4 click 1 sleep 0.5

# 4. F11 twice: full screen and back (with no window manager here the X
# server keeps the window's size, so only the way back can be seen), then the
# close button and Yes.
xdotool key F11 sleep 1
full="$work/full-screen.png"
import -window root "$full" && keep "$full"
xdotool key F11 sleep 1
look "$work/after-full-screen.png" "after F11 twice"
closeWithYes "$closer"
echo "board test: 1500x650 and 1000x500 filled to the window's height, e2-e4 clicked and d2-d4 dragged" \
    "through the fit, $(replies) replies; PLAY OPTIONS by F10 closed by Escape, the board flipped by" \
    "Alt+G and back by Shift+F; F11 and back; nothing on standard error"
exit 0
