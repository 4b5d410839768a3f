#!/usr/bin/env bash
# The .deb as a user gets it: packed by CPack from the build, unpacked into an
# empty root, and the installed game started from another folder, headless, for
# a few frames. Usage: check_package.sh BUILD_DIR [CPACK]
set -euo pipefail
build=$(cd "$1" && pwd)
cpack=${2:-cpack}
work=$(mktemp -d "${TMPDIR:-/tmp}/sprinkle-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB"

# Runtime libraries, never their -dev packages.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 fonts-comic-neue; do
  grep -q "\b$p\b" <<<"$depends" || fail "$p is not among the dependencies"
done
if tr ',|' '\n\n' <<<"$depends" | grep -q -- '-dev\b'; then fail "a -dev package is among the dependencies"; fi
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
for f in bin/sprinkle-lane share/sprinkle-lane/scenes/mainmenu.json share/sprinkle-lane/scenes/shared/level.json \
         share/applications/org.sprinklelane.game.desktop share/metainfo/org.sprinklelane.game.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.sprinklelane.game.svg share/icons/hicolor/48x48/apps/org.sprinklelane.game.png \
         share/icons/hicolor/256x256/apps/org.sprinklelane.game.png share/man/man6/sprinkle-lane.6.gz; do
  [ -s "$usr/$f" ] || fail "/usr/$f is missing from the package"
done
# Copies, not links back into the source or build tree (which may be deleted).
links=$(find "$work/root" -type l)
[ -z "$links" ] || fail "links in the package: $links"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/org.sprinklelane.game.desktop"
fi
zcat "$usr/share/man/man6/sprinkle-lane.6.gz" >"$work/man.6"
grep -q 'headless' "$work/man.6" && grep -qF 'no\-ads' "$work/man.6" || fail "the man page lacks the options"

# Started from elsewhere with a home of its own, as a user would.
mkdir -p "$work/home"
version=$(cd / && "$usr/bin/sprinkle-lane" --version)
[[ $version =~ ^sprinkle-lane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version says '$version'"
(cd / && env -u XDG_DATA_HOME HOME="$work/home" timeout 120 "$usr/bin/sprinkle-lane" --headless --frames 30 \
  --trace "$work/t.jsonl" >"$work/out.txt" 2>"$work/err.txt") || { cat "$work/err.txt" >&2; fail "the installed game did not run"; }
grep -q '"type":"scene","index":0,"name":"mainmenu"' "$work/t.jsonl" || fail "the installed game did not reach the main menu"
if grep '"type":"fault"' "$work/t.jsonl"; then fail "faults in the installed game"; fi
[ ! -s "$work/out.txt" ] || fail "the installed game printed on standard output: $(cat "$work/out.txt")"
log=$work/home/.local/share/SprinkleLane/sprinkle-lane/sprinkle-lane.log
grep -q "assets in $usr/share/sprinkle-lane" "$log" || fail "the installed game did not use its installed assets: $(cat "$log")"
echo "installed game ran: $(grep -c . "$work/t.jsonl") trace lines, version $version"
