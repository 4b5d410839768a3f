#!/usr/bin/env bash
# The .deb as a user gets it: packed by CPack from the build (`make package`'s:
# Debian's flags, the games layout), checked by lintian, unpacked into an empty
# root, and the installed game started from another folder, headless, for a few
# frames. Usage: check_package.sh BUILD_DIR [CPACK] [SOURCE_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
cpack=${2:-cpack}
source_dir=${3:-$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")}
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
for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libstb0 fonts-comic-neue; do
  grep -q "\b$p\b" <<<"$depends" || fail "$p is not among the dependencies"
done
# The game mixes its own sound: SDL_mixer and the libraries it brings are not needed.
if grep -q 'libsdl2-mixer' <<<"$depends"; then fail "libsdl2-mixer is among the dependencies"; fi
if tr ',|' '\n\n' <<<"$depends" | grep -q -- '-dev\b'; then fail "a -dev package is among the dependencies"; fi
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
grep -q '\bxdg-utils\b' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "xdg-utils is not recommended (the rate link needs it)"

# The same bytes when packed again (every date is SOURCE_DATE_EPOCH's).
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/again" >"$work/cpack2.log" 2>&1 \
  || { cat "$work/cpack2.log" >&2; fail "cpack failed the second time"; }
cmp -s "$deb" "$work"/again/*.deb || fail "packing twice gave different bytes"

if command -v lintian >/dev/null; then
  # Errors fail; the warnings that remain are explained in docs/packaging.md.
  lintian --pedantic --display-info "$deb" >"$work/lintian.txt" 2>&1 || true
  sed 's/^/lintian: /' "$work/lintian.txt"
  if grep -q '^E:' "$work/lintian.txt"; then fail "lintian reports errors"; fi
else
  echo "lintian is not installed (make setup installs it); skipped"
fi

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
for f in games/sprinkle-lane share/sprinkle-lane/scenes/mainmenu.json share/sprinkle-lane/scenes/shared/level.json \
         share/applications/org.sprinklelane.game.desktop share/metainfo/org.sprinklelane.game.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.sprinklelane.game.svg share/icons/hicolor/48x48/apps/org.sprinklelane.game.png \
         share/icons/hicolor/256x256/apps/org.sprinklelane.game.png share/man/man6/sprinkle-lane.6.gz \
         share/doc/sprinkle-lane/copyright share/doc/sprinkle-lane/changelog.Debian.gz; do
  [ -s "$usr/$f" ] || fail "/usr/$f is missing from the package"
done
# Copies, not links back into the source or build tree (which may be deleted).
links=$(find "$work/root" -type l)
[ -z "$links" ] || fail "links in the package: $links"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/org.sprinklelane.game.desktop"
fi
[ ! -e "$usr/bin/sprinkle-lane" ] || fail "the game is in /usr/bin, not /usr/games (configure with -DSPRINKLE_GAMES_LAYOUT=ON)"
head -1 "$usr/share/doc/sprinkle-lane/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not in Debian's machine-readable format"
zcat "$usr/share/man/man6/sprinkle-lane.6.gz" >"$work/man.6"
grep -q 'headless' "$work/man.6" && grep -qF 'no\-ads' "$work/man.6" || fail "the man page lacks the options"

# Debian's hardening: position-independent, read-only relocations bound at
# start, stack protector and fortified calls; and no trace of the build folder.
game=$usr/games/sprinkle-lane
hint="(make package configures Debian's flags)"
# (read into files first: grep -q stops reading early, which pipefail counts as a failure)
readelf -hlW "$game" >"$work/headers.txt"
readelf -dW "$game" >"$work/dynamic.txt"
readelf --dyn-syms -W "$game" >"$work/symbols.txt"
grep -q 'Type:.*DYN' "$work/headers.txt" || fail "the game is not position-independent $hint"
grep -q GNU_RELRO "$work/headers.txt" || fail "the game has no RELRO segment $hint"
grep -Eq 'BIND_NOW|FLAGS.*\bNOW\b' "$work/dynamic.txt" || fail "the game is not linked with -z now $hint"
grep -q '__stack_chk_fail' "$work/symbols.txt" || fail "the game has no stack protector $hint"
grep -Eq '__[a-z0-9_]+_chk\b' "$work/symbols.txt" || fail "the game has no fortified calls $hint"
if [ -n "$source_dir" ] && grep -aqF "$source_dir" "$game"; then fail "the game holds the build path $source_dir $hint"; fi

# Started from elsewhere with a home of its own, as a user would.
mkdir -p "$work/home"
version=$(cd / && "$game" --version)
[[ $version =~ ^sprinkle-lane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version says '$version'"
(cd / && env -u XDG_DATA_HOME HOME="$work/home" timeout 120 "$game" --headless --frames 30 \
  --trace "$work/t.jsonl" >"$work/out.txt" 2>"$work/err.txt") || { cat "$work/err.txt" >&2; fail "the installed game did not run"; }
grep -q '"type":"scene","index":0,"name":"mainmenu"' "$work/t.jsonl" || fail "the installed game did not reach the main menu"
if grep '"type":"fault"' "$work/t.jsonl"; then fail "faults in the installed game"; fi
[ ! -s "$work/out.txt" ] || fail "the installed game printed on standard output: $(cat "$work/out.txt")"
log=$work/home/.local/share/SprinkleLane/sprinkle-lane/sprinkle-lane.log
grep -q "assets in $usr/share/sprinkle-lane" "$log" || fail "the installed game did not use its installed assets: $(cat "$log")"
echo "installed game ran: $(grep -c . "$work/t.jsonl") trace lines, version $version"
