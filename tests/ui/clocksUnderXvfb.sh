#!/bin/sh
# The game clock and the kept settings as a player meets them: the real
# morvik on the SDL2 back end in a real X server, clicked and typed with
# pauses, on a settings folder of the test's own.
#   - Options / Play... / More...: "Game clock", 1 minute, the name "Lucas",
#     OK and OK; the settings file holds them at once;
#   - e2-e4 clicked, Morvik replies; two screenshots 2.5 s apart show the
#     clocks band changed while the game waited (the player's clock ticks);
#   - the close button and "Yes" end it; started again, the game shows the
#     clocks at once, and File / "Export PGN..." names Lucas and "60+3".
# Screenshots go to $MORVIK_SHOTS when it names a directory.
#   clocksUnderXvfb.sh path/to/morvik path/to/sendCloseRequest
set -u
morvik=$1
closer=$2
. "$(dirname "$0")/../support/xvfbSession.sh"
startGame "$morvik"
settings="$XDG_CONFIG_HOME/morvik/settings"

keep() { [ -d "${MORVIK_SHOTS:-}" ] && cp "$1" "$MORVIK_SHOTS/"; }
# The clocks band (framebuffer 0..309 x 22..39) of a screenshot, at the window's scale.
band() {
    convert "$1" -crop "$((310 * fitW / 640))x$((18 * fitH / 350))+$fitX+$((fitY + 22 * fitH / 350))" +repage "$2"
}
# The colour of a window pixel in a screenshot, as #RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 | grep -o '#[0-9A-F]\{6\}'; }

# PLAY OPTIONS, then its More... button (client (200, 120), 20..100 x 85..105).
xdotool mousemove --window "$window" $(at 90 10) sleep 0.4 click 1 sleep 0.5 \
    mousemove --window "$window" $(at 90 30) sleep 0.3 click 1 sleep 0.6 \
    mousemove --window "$window" $(at 260 215) sleep 0.4 click 1 sleep 0.6
# "Game clock", the minutes typed as 1, the name as Lucas, then OK and OK.
xdotool mousemove --window "$window" $(at 243 128) sleep 0.4 click 1 sleep 0.5 \
    mousemove --window "$window" $(at 440 153) sleep 0.3 click 1 sleep 0.4 \
    key End sleep 0.2 key BackSpace sleep 0.3 type --delay 250 1
xdotool sleep 0.3 key Tab sleep 0.5 mousemove --window "$window" $(at 440 198) sleep 0.3 click 1 sleep 0.4 key End
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31; do
    xdotool key BackSpace
done
xdotool type --delay 200 Lucas
xdotool sleep 0.3 key Tab sleep 0.4 mousemove --window "$window" $(at 325 245) sleep 0.4 click 1 sleep 0.6 \
    mousemove --window "$window" $(at 345 215) sleep 0.4 click 1 sleep 0.6
waitFor 30 grep -q '^game-clock 1$' "$settings" || fail "the game clock is not in $settings"
grep -q '^clock-minutes 1$' "$settings" || fail "the minutes are not in $settings: $(cat "$settings")"
grep -q '^player-name Lucas$' "$settings" || fail "the name is not in $settings: $(cat "$settings")"

xdotool mousemove --window "$window" $(square e 2) sleep 0.4 click 1 sleep 0.6 \
    mousemove --window "$window" $(square e 4) sleep 0.4 click 1
waitFor 100 sh -c "[ \$(grep -c '^morvik ' '$work/out.log') -ge 1 ]" || fail "Morvik did not reply to e2-e4"
sleep 0.5
import -window "$window" "$work/ticking-1.png" || fail "no screenshot"
sleep 2.5
import -window "$window" "$work/ticking-2.png" || fail "no screenshot"
keep "$work/ticking-1.png"
keep "$work/ticking-2.png"
band "$work/ticking-1.png" "$work/band-1.png"
band "$work/ticking-2.png" "$work/band-2.png"
changed=$(compare -metric AE "$work/band-1.png" "$work/band-2.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the clocks band did not change in 2.5 s of waiting ($changed)"

"$closer" "$window" || fail "cannot ask the window to close"
waitFor 50 grep -q '^exit question: yes at ' "$work/out.log" || fail "the close button did not ask"
xdotool mousemove --window "$window" $(exitYesPoint) sleep 0.3 click 1
awaitExit

# Again, with the settings kept: the clocks are there from the start.
"$morvik" --drive "$work/drive" --trace >"$work/out2.log" 2>"$work/err2.log" &
app=$!
waitFor 150 grep -q '^ready$' "$work/out2.log" || fail "the game did not start again"
findWindow '^Morvik$'
focusWindow
sleep 0.5
import -window "$window" "$work/again.png" || fail "no screenshot"
keep "$work/again.png"
set -- $(at 20 30)
[ "$(pixel "$work/again.png" "$1" "$2")" = "#0000AA" ] || fail "no lit clock of White after the restart"
xdotool mousemove --window "$window" $(at 30 10) sleep 0.4 click 1 sleep 0.5 \
    mousemove --window "$window" $(at 30 94) sleep 0.4 click 1 sleep 0.6 \
    type --delay 60 "$work/game.pgn"
xdotool sleep 0.3 key Return
waitFor 50 test -s "$work/game.pgn" || fail "File / Export PGN... wrote nothing"
grep -q '^\[White "Lucas"\]$' "$work/game.pgn" || fail "the export does not name Lucas: $(cat "$work/game.pgn")"
grep -q '^\[TimeControl "60+3"\]$' "$work/game.pgn" || fail "the export has no TimeControl 60+3"
"$closer" "$window" || fail "cannot ask the window to close"
waitFor 50 sh -c "grep -q '^exit question: yes at ' '$work/out2.log'" || fail "the close button did not ask"
set -- $(sed -n 's/^exit question: yes at \([0-9]*\),\([0-9]*\)$/\1 \2/p' "$work/out2.log" | head -n 1)
xdotool mousemove --window "$window" $(at "$1" "$2") sleep 0.3 click 1
awaitExit
echo "clocks test: the game clock set and kept in $settings, the band ticking while the game waited, the clocks back after a restart, the export naming Lucas with TimeControl 60+3"
exit 0
