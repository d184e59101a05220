#!/bin/sh
# make install, tried: the build installed into a temporary DESTDIR, the
# installed tree checked and its program run from another directory (the
# game under Xvfb against the golden start screen), then the install taken
# back with its manifest, leaving no file behind. The build's own manifest
# (of a real install) is kept as it was.
#   installTest.sh BUILD_DIR PREFIX SOURCE_DIR TOOLS_DIR
set -u
build=$1
prefix=$2
source=$3
tools=$4
here=$(dirname "$0")
. "$here/../support/xvfbSession.sh"
. "$here/installedTree.sh"

manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp -p "$manifest" "$work/manifest.kept"
restoreManifest() {
    if [ -f "$work/manifest.kept" ]; then cp -p "$work/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restoreManifest; cleanup' EXIT

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" >"$work/install.log" 2>&1 || fail "cmake --install failed"
[ -z "$(find "$stage" -path "$stage$prefix" -prune -o -type f -print)" ] || fail "files installed outside $prefix"

startXvfb
checkInstalledTree "$stage$prefix"

DESTDIR="$stage" cmake -DMANIFEST="$manifest" -P "$source/packaging/uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
    fail "the uninstall failed"
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "the uninstall left $left"
[ ! -e "$stage$prefix/share/morvik" ] && [ ! -e "$stage$prefix/share/doc/morvik" ] ||
    fail "the uninstall left Morvik's directories"
echo "install test: installed into DESTDIR, --help, perft and the game ran from the tree, uninstalled without a trace"
exit 0
