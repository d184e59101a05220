# What the smoke tests under a real X server share, sourced by them: a work
# directory, Xvfb on a free display, the program's process, and their
# cleanup on every way out.
#   startXvfb; app=<pid of the program>; findWindow NAME (sets window,
#   WIDTH, HEIGHT, the picture's place fitX fitY fitW fitH and its whole
#   scale, 0 when it has none); at X Y (a framebuffer point in window pixels).
#   For the game itself: startGame MORVIK (found and focused); square FILE RANK;
#   replies; exitYesPoint; awaitExit; closeWithYes CLOSER.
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

startXvfb() {
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    waitFor 100 test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
}

# The window named $1 and where the picture lies in it, by the back end's
# rule (toolkit/screenFit): the largest rectangle of its shape, centred.
findWindow() {
    window=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    [ -n "$window" ] || fail "no window named $1"
    measureWindow
}

measureWindow() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    fitW=$WIDTH
    fitH=$((WIDTH * 350 / 640))
    if [ $((WIDTH * 350)) -gt $((HEIGHT * 640)) ]; then
        fitH=$HEIGHT
        fitW=$((HEIGHT * 640 / 350))
    fi
    fitX=$(((WIDTH - fitW) / 2))
    fitY=$(((HEIGHT - fitH) / 2))
    scale=0
    [ $((fitW % 640)) -eq 0 ] && scale=$((fitW / 640))
    [ "$fitW" -ge 320 ] || fail "window too small: ${WIDTH}x${HEIGHT}"
}

# The centre of framebuffer pixel ($1, $2) in window coordinates.
at() { echo $((fitX + (2 * $1 + 1) * fitW / 1280)) $((fitY + (2 * $2 + 1) * fitH / 700)); }

# Xvfb, then the game $1 on an empty drive with its trace in out.log, up to
# its "ready" line and its window (as findWindow sets it), focused.
startGame() {
    startXvfb
    mkdir "$work/drive"
    "$1" --drive "$work/drive" --trace >"$work/out.log" 2>"$work/err.log" &
    app=$!
    waitFor 150 grep -q '^ready$' "$work/out.log" || fail "the game did not start"
    findWindow '^Morvik$'
    focusWindow
}

focusWindow() {
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# How many moves Morvik's trace has printed.
replies() { grep -c '^morvik ' "$work/out.log"; }

# The centre of a square ("e" 2) in window coordinates: squares 36 pixels
# apart from (11, 52) on the screen, White at the bottom.
square() {
    file=$(printf '%d' "'$1")
    at $((28 + 36 * (file - 97))) $((357 - 36 * $2))
}

# The window point of "Yes" in the first exit question the trace printed.
exitYesPoint() {
    set -- $(sed -n 's/^exit question: yes at \([0-9]*\),\([0-9]*\)$/\1 \2/p' "$work/out.log" | head -n 1)
    at "$1" "$2"
}

# Waits up to 10 s for the game to end after "Yes", which must be with status 0.
awaitExit() {
    waitFor 100 sh -c "! kill -0 $app 2>/dev/null" || fail "the game did not end after Yes"
    wait "$app"
    status=$?
    app=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

# The window's close button (asked through the program $1), "Yes" clicked in
# the question, the end awaited; the game must have written nothing to
# standard error.
closeWithYes() {
    "$1" "$window" || fail "cannot ask the window to close"
    waitFor 50 grep -q '^exit question: yes at ' "$work/out.log" || fail "the close button did not ask"
    xdotool sleep 0.5 mousemove --window "$window" $(exitYesPoint) sleep 0.3 click 1
    awaitExit
    [ -s "$work/err.log" ] && fail "the game wrote to standard error: $(head -c 300 "$work/err.log")"
    return 0
}
