#!/usr/bin/env bash
# Includes run one way, from app/ down: a file may include only its own layer
# or lower ones. Prints every include that runs back up; exits 1 if there is one.
set -u
cd "$(dirname "$0")/../src" || exit 2

# Rank of a header or source by its path. The platform interface sits at the
# bottom; the SDL backend implements it from the top.
rank() {
    case "$1" in
        base/*) echo 0 ;;
        backends/platform.h) echo 0 ;;
        data/*) echo 1 ;;
        engine/*) echo 2 ;;
        backends/backend.h) echo 2 ;;
        core/*) echo 3 ;;
        ads/*) echo 4 ;;
        screens/* | levels/*) echo 5 ;;
        app/* | backends/*) echo 6 ;;
        *) echo 9 ;;
    esac
}

bad=0
while IFS= read -r file; do
    from=$(rank "$file")
    while IFS= read -r inc; do
        to=$(rank "$inc")
        if [ "$to" -gt "$from" ]; then
            echo "$file includes $inc: a higher layer"
            bad=1
        fi
    done < <(sed -n 's/^[[:space:]]*#include "\([^"]*\)".*/\1/p' "$file")
    if [ "$from" -lt 6 ] && grep -q '#include <SDL' "$file"; then
        echo "$file includes SDL: only src/backends/sdl may"
        bad=1
    fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $bad
