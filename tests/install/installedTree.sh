# What every installed Morvik must be, sourced by the install and package
# tests after xvfbSession.sh: checkInstalledTree ROOT checks the tree under
# ROOT (the prefix: ROOT/$bindir/morvik) and runs its program from another
# directory, the game under the X server, with nothing of the build used.
# Needs $source (the source tree) and $tools (windowShot, sendCloseRequest);
# $bindir is bin unless set (a Debian package puts games in games/).
bindir=${bindir:-bin}

iconSizes="16 32 48 64 128 256"

# Width and height of a PNG file, from its header.
pngSize() { od -An -j16 -N8 -tu1 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

checkFiles() {
    root=$1
    for f in "$bindir/morvik" share/morvik/NORMAL.FNT share/morvik/SMALL.FNT share/applications/morvik.desktop \
        share/man/man6/morvik.6.gz share/doc/morvik/README.md; do
        [ -s "$root/$f" ] || fail "$f is not installed"
    done
    [ -x "$root/$bindir/morvik" ] || fail "$bindir/morvik is not executable"
    [ "$(ls "$root/$bindir")" = morvik ] || fail "$bindir/ holds more than morvik: $(ls "$root/$bindir" | tr '\n' ' ')"
    [ -z "$(find "$root" -name 'toolkit-gallery*')" ] || fail "toolkit-gallery is installed"
    for size in $iconSizes; do
        icon="$root/share/icons/hicolor/${size}x$size/apps/morvik.png"
        [ -s "$icon" ] || fail "the ${size}x$size icon is not installed"
        [ "$(pngSize "$icon")" = "${size}x$size" ] || fail "the ${size}x$size icon is $(pngSize "$icon")"
    done
}

checkDesktopEntry() {
    entry=$1/share/applications/morvik.desktop
    desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate.log")"
    [ -s "$work/validate.log" ] && fail "desktop-file-validate: $(cat "$work/validate.log")"
    grep -qx 'Exec=morvik' "$entry" || fail "the desktop entry does not start morvik"
    grep -qx 'Icon=morvik' "$entry" || fail "the desktop entry does not name the icon"
    grep -qx 'Categories=Game;BoardGame;' "$entry" || fail "the desktop entry's categories are not Game;BoardGame;"
}

# The manual page renders without a warning and shows every mode of --help.
checkManualPage() {
    page=$1/share/man/man6/morvik.6.gz
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
        >/dev/null 2>"$work/man.log" || fail "man -l failed: $(cat "$work/man.log")"
    [ -s "$work/man.log" ] && fail "man -l warns: $(cat "$work/man.log")"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null >"$work/man.txt"
    "$1/$bindir/morvik" --help 2>&1 | sed -n 's/^\(usage:\)\{0,1\} *morvik \([a-z][a-z]*\).*/\2/p' | sort -u >"$work/modes"
    [ -s "$work/modes" ] || fail "morvik --help names no mode"
    while read -r mode; do
        grep -q "^ *morvik $mode\b" "$work/man.txt" || fail "the manual page does not show the mode '$mode'"
    done <"$work/modes"
}

checkTextModes() {
    (
        cd "$work/elsewhere" || exit 1
        "$1/$bindir/morvik" --help 2>"$work/help.log" || fail "morvik --help ended with status $?"
        grep -q '^usage: morvik' "$work/help.log" || fail "morvik --help printed no usage"
        out=$("$1/$bindir/morvik" perft 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' 3) ||
            fail "morvik perft ended with status $?"
        echo "$out" | grep -qx 'Nodes searched: 8902' || fail "morvik perft counted: $out"
    ) || exit 1
}

screenIsGolden() {
    "$tools/windowShot" "$window" "$work/shot.png" "$source/tests/golden/game-coordinates.png" 2>"$work/shot.log"
}

# The game from another directory: its start screen equals the golden one
# with the coordinates (on as the game starts), and the close button's
# question ends it with status 0.
checkGame() {
    (cd "$work/elsewhere" && exec "$1/$bindir/morvik" --drive "$work/drive" --trace >"$work/game.log" 2>"$work/game-err.log") &
    app=$!
    waitFor 150 grep -q '^ready$' "$work/game.log" || fail "the installed game did not start"
    findWindow '^Morvik$'
    # The frame may reach the X server a moment after the trace line.
    waitFor 20 screenIsGolden || fail "the installed game's screen is not the golden start screen: $(cat "$work/shot.log")"
    "$tools/sendCloseRequest" "$window" || fail "cannot ask the window to close"
    waitFor 50 grep -q '^exit question: yes at ' "$work/game.log" || fail "the close button did not ask"
    set -- $(sed -n 's/^exit question: yes at \([0-9]*\),\([0-9]*\)$/\1 \2/p' "$work/game.log")
    xdotool mousemove --window "$window" $(at "$1" "$2") sleep 0.2 click 1
    waitFor 100 sh -c "! kill -0 $app 2>/dev/null" || fail "the installed game did not end after Yes"
    wait "$app"
    status=$?
    app=""
    [ "$status" -eq 0 ] || fail "the installed game ended with status $status"
}

# The fonts come from the program's own tree: a copy of the tree with a
# damaged font names the copy's font when the game starts.
checkFontsFromOwnTree() {
    rm -rf "$work/moved"
    cp -a "$1" "$work/moved"
    printf 'MVFN' >"$work/moved/share/morvik/NORMAL.FNT"
    (cd "$work/elsewhere" && exec "$work/moved/$bindir/morvik" --drive "$work/drive" >/dev/null 2>"$work/moved.log")
    status=$?
    [ "$status" -eq 1 ] || fail "the moved tree with a damaged font ended with status $status"
    grep -q "NORMAL.FNT is damaged: $work/moved/$bindir/../share/morvik" "$work/moved.log" ||
        fail "the moved tree did not read its own fonts: $(cat "$work/moved.log")"
    rm -rf "$work/moved"
}

checkInstalledTree() {
    mkdir -p "$work/elsewhere" "$work/drive"
    checkFiles "$1"
    checkDesktopEntry "$1"
    checkManualPage "$1"
    checkTextModes "$1"
    checkGame "$1"
    checkFontsFromOwnTree "$1"
}
