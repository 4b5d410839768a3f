#!/usr/bin/env bash
# The build holds the layers: each one is a target that sees only its own folder
# and those below it. What the compiler cannot see is checked here: an include
# that climbs out of its folder by a relative path, and SDL outside backends/sdl
# (a system include path could make it compile). Exits 1 on any.
set -u
cd "$(dirname "$0")/../src" || exit 2

bad=0
while IFS= read -r file; do
    if grep -qE '^[[:space:]]*#include[[:space:]]*"\.\./' "$file"; then
        echo "$file: an include by relative path climbs out of its layer"
        bad=1
    fi
    case "$file" in
        backends/sdl/*) ;;
        *) if grep -qE '^[[:space:]]*#include[[:space:]]*<SDL' "$file"; then
               echo "$file includes SDL: only src/backends/sdl may"
               bad=1
           fi ;;
    esac
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $bad
