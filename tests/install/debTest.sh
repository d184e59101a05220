#!/bin/sh
# The Debian package, checked as a packager would: its control fields and
# dependencies (dpkg-deb -I), its contents (dpkg-deb -c), and the program of
# the package unpacked into a temporary folder (dpkg-deb -x) run from there,
# the game under Xvfb against the golden start screen.
#   debTest.sh PACKAGE.deb SOURCE_DIR TOOLS_DIR
set -u
deb=$1
source=$2
tools=$3
here=$(dirname "$0")
. "$here/../support/xvfbSession.sh"
. "$here/installedTree.sh"

[ -s "$deb" ] || fail "no package at $deb"
dpkg-deb -I "$deb" >"$work/info.log" 2>&1 || fail "dpkg-deb -I cannot read $deb"
field() { sed -n "s/^ $1: //p" "$work/info.log"; }
[ "$(field Package)" = morvik ] || fail "the package is named '$(field Package)'"
[ "$(field Section)" = games ] || fail "the package's section is '$(field Section)'"
depends=$(field Depends)
for needed in libc6 libsdl2-2.0-0 libstdc++6; do
    echo "$depends" | grep -q "\b$needed\b" || fail "the package does not depend on $needed: $depends"
done
# Used only by the build: zlib for the fonts, libpng and FreeType for the
# pictures and icons.
for unneeded in zlib1g libpng16-16 libfreetype6 libgtest; do
    echo "$depends" | grep -q "$unneeded" && fail "the package depends on $unneeded, a build-time library"
done

dpkg-deb -c "$deb" >"$work/contents.log" 2>&1 || fail "dpkg-deb -c cannot list $deb"
awk '{ print $6 }' "$work/contents.log" | grep -v '^\./usr/' && fail "the package holds files outside /usr"
awk '$2 != "root/root"' "$work/contents.log" | grep . && fail "the package holds files not owned by root"
grep -q ' \./usr/games/morvik$' "$work/contents.log" || fail "the package holds no /usr/games/morvik"
[ -z "$(grep '/bin/' "$work/contents.log")" ] || fail "the package holds a program outside /usr/games"

dpkg-deb -x "$deb" "$work/unpacked" || fail "dpkg-deb -x cannot unpack $deb"
startXvfb
bindir=games
checkInstalledTree "$work/unpacked/usr"
echo "package test: $(basename "$deb"), depends on $depends; unpacked, its program and game ran from the folder"
exit 0
