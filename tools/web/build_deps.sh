#!/usr/bin/env bash
# Builds SDL2, freetype, SDL2_image, SDL2_ttf and stb_vorbis for WebAssembly from
# Debian's source packages into a prefix that later web builds reuse.
#
#   tools/web/build_deps.sh [PREFIX]     (default: build-web/deps)
#
# Debian's emscripten has no ports and -sUSE_SDL=2 would download, so every
# library is built here, statically, without threads (the page must run on any
# static host, where SharedArrayBuffer is not available). A library whose stamp
# matches its source version and flags is not built again. Quiet: one line per
# library; a failing step prints the end of its log.
#
# Environment:
#   WEB_DEPS_CFLAGS  extra compile flags for every library (part of the stamp)
#   WEB_DEPS_JOBS    parallel build jobs (default: 8)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${1:-$root/build-web/deps}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
work=$prefix/.work            # sources, build trees and logs; the prefix keeps what was installed
jobs=${WEB_DEPS_JOBS:-8}
extra=${WEB_DEPS_CFLAGS:-}
sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
mkdir -p "$work/logs" "$prefix/stamps"

fail() { echo "build_deps: $*" >&2; exit 1; }

# Runs a command with its output in a log; on failure shows the log's end.
step() {
    local log=$1; shift
    if ! "$@" >>"$log" 2>&1; then
        echo "build_deps: failed: $*" >&2
        echo "---- last lines of $log ----" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

# --- the tools, from Debian --------------------------------------------------
need=()
for p in emscripten dpkg-dev cmake ninja-build; do dpkg -s "$p" >/dev/null 2>&1 || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
    echo "tools: installing ${need[*]}"
    step "$work/logs/apt.log" $sudo apt-get update -qq
    step "$work/logs/apt.log" env DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi

# apt-get source needs a deb-src entry for bookworm main. It is made from the
# machine's own deb entry, so the same mirror serves both.
has_deb_src() {
    grep -hs -A4 '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources | grep -qs '^Suites:.*\bbookworm\b' && return 0
    grep -hsE '^deb-src .* bookworm .*main' /etc/apt/sources.list /etc/apt/sources.list.d/*.list >/dev/null
}
have_sources() { apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -c '^Package: libsdl2$' >/dev/null; }
if ! has_deb_src; then
    uri=$(awk '/^URIs:/{u=$2} /^Suites:.*bookworm( |$)/{if(u){print u; exit}}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    [ -n "$uri" ] || uri=$(awk '$1=="deb" && $3=="bookworm" {print $2; exit}' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
    [ -n "$uri" ] || fail "no deb entry for bookworm to take a mirror from; add a deb-src entry for bookworm main by hand"
    echo "sources: adding deb-src for bookworm main ($uri)"
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' "$uri" \
        | $sudo tee /etc/apt/sources.list.d/sprinkle-web-deb-src.sources >/dev/null
    step "$work/logs/apt.log" $sudo apt-get update -qq
elif ! have_sources; then
    step "$work/logs/apt.log" $sudo apt-get update -qq
fi

# --- emscripten's environment ------------------------------------------------
# Debian's config freezes the system cache; a private copy may grow (an empty
# EM_FROZEN_CACHE is false, "0" is not). The machine's node may not be Debian's,
# so emcc's JS tools need Debian's node modules (acorn) on NODE_PATH.
export EM_CACHE=${EM_CACHE:-$root/build-web/em-cache}
if [ ! -d "$EM_CACHE" ]; then
    mkdir -p "$(dirname "$EM_CACHE")"
    cp -a /usr/share/emscripten/cache "$EM_CACHE"
fi
export EM_FROZEN_CACHE=
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- the libraries -----------------------------------------------------------
# Version of a source package as apt would fetch it.
# (awk reads to the end: a reader that stops early fails the pipe under pipefail)
src_version() { apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ && !v {v = $2} END {print v}'; }

# Fetches (once) and unpacks a source package; prints its folder.
fetch() {
    local pkg=$1 version=$2 dir=$work/src/$1
    if [ ! -f "$dir/.fetched-$version" ]; then
        rm -rf "$dir"; mkdir -p "$dir"
        (cd "$dir" && step "$work/logs/$pkg-fetch.log" apt-get source -qq "$pkg=$version") || exit 1
        touch "$dir/.fetched-$version"
    fi
    local d
    for d in "$dir"/*/; do echo "${d%/}"; return; done
}

cflags="-O2 $extra"
emcc_version=$(dpkg-query -W -f '${Version}' emscripten)
# Configure checks are emcc links each; -O2 only for the build, not for the checks.
cmake_common=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix"
    -DCMAKE_FIND_ROOT_PATH="$prefix"
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_C_FLAGS_RELEASE="$cflags -DNDEBUG"
    -DCMAKE_CXX_FLAGS_RELEASE="$cflags -DNDEBUG"
)

# build NAME SOURCE-PACKAGE [cmake options...]
build() {
    local name=$1 pkg=$2; shift 2
    local version stamp want src bdir log
    version=$(src_version "$pkg")
    [ -n "$version" ] || fail "$pkg: no source package (is there a deb-src entry for bookworm main?)"
    want="$version emcc-$emcc_version cflags=$cflags"
    stamp=$prefix/stamps/$name.stamp
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        echo "$name $version: built already"
        return
    fi
    echo "$name $version: building"
    log=$work/logs/$name.log
    : >"$log"
    src=$(fetch "$pkg" "$version")
    bdir=$work/build/$name
    rm -rf "$bdir"
    step "$log" emcmake cmake -S "$src" -B "$bdir" "${cmake_common[@]}" "$@"
    step "$log" cmake --build "$bdir" -j "$jobs"
    step "$log" cmake --install "$bdir"
    echo "$want" >"$stamp"
    # What is built on top of this library is built again.
    case $name in
        SDL2) rm -f "$prefix"/stamps/SDL2_*.stamp ;;
        freetype) rm -f "$prefix/stamps/SDL2_ttf.stamp" ;;
    esac
}

build SDL2 libsdl2 \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

build freetype freetype \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

build SDL2_image libsdl2-image \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

# SDL_image's SVG rasteriser (nanosvg) as headers too: the game makes a large
# picture a band of rows at a time with it, so that no frame holds all of it.
img_src=$(fetch libsdl2-image "$(src_version libsdl2-image)") || exit 1
mkdir -p "$prefix/include/nanosvg"
install -m 644 "$img_src/nanosvg.h" "$img_src/nanosvgrast.h" "$prefix/include/nanosvg/"

build SDL2_ttf libsdl2-ttf \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

# stb_vorbis, the game's Ogg decoder, from libstb: the source the desktop's
# libstb0 is built from. One C file, compiled and put in a library by hand.
build_stb_vorbis() {
    local version want stamp src log bdir
    version=$(src_version libstb)
    [ -n "$version" ] || fail "libstb: no source package (is there a deb-src entry for bookworm main?)"
    want="$version emcc-$emcc_version cflags=$cflags"
    stamp=$prefix/stamps/stb_vorbis.stamp
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        echo "stb_vorbis $version: built already"
        return
    fi
    echo "stb_vorbis $version: building"
    log=$work/logs/stb_vorbis.log
    : >"$log"
    src=$(fetch libstb "$version")
    bdir=$work/build/stb_vorbis
    rm -rf "$bdir"; mkdir -p "$bdir" "$prefix/include/stb" "$prefix/lib"
    # shellcheck disable=SC2086
    step "$log" emcc $cflags -DNDEBUG -c "$src/stb_vorbis.c" -o "$bdir/stb_vorbis.o"
    rm -f "$prefix/lib/libstb_vorbis.a"
    step "$log" emar rcs "$prefix/lib/libstb_vorbis.a" "$bdir/stb_vorbis.o"
    # The header as Debian installs it: the whole file, used with STB_VORBIS_HEADER_ONLY.
    install -m 644 "$src/stb_vorbis.c" "$prefix/include/stb/stb_vorbis.h"
    echo "$want" >"$stamp"
}
build_stb_vorbis
