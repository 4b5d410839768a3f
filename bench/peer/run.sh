#!/bin/sh
# The sprite workload in a real window, the game's renderer against Godot 3,
# run one after another in random order for several rounds; prints medians and
# ratios. Needs godot3 (Debian package), ImageMagick's convert, python3 and a
# display: with none, an Xvfb is started (1280x720, llvmpipe).
#   bench/peer/run.sh [ROUNDS] [BUILD]          BUILD: the build folder (build)
# More of our own to set beside: OTHER="name=/path/to/sprinkle_bench ..."
set -eu
here=$(cd "$(dirname "$0")" && pwd)
rounds=${1:-5}
build=${2:-$here/../../build}
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT

# The pictures as Godot imports SVGs: PNG at their own size.
mkdir "$work/png"
for p in icon_cupcake icon_bowl icon_cart icon_truck btn_play glow; do
    convert -background none "$here/../../assets/sprites/ui/$p.svg" "PNG32:$work/png/$p.png"
done

if [ -z "${DISPLAY:-}" ]; then
    n=$((60 + $$ % 30))
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    sleep 1
fi
export SDL_AUDIODRIVER=dummy

ours() {  # bench sprites -> "ms cpu_ms"
    "$1" --benchmark_filter="BM_WindowSprites/$2/" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
b = [x for x in json.load(sys.stdin)["benchmarks"] if "error_occurred" not in x][0]
print(b["real_time"], b["cpu_ms/frame"])'
}
godot() {  # sprites -> "ms cpu_ms"
    PEER_SPRITES=$1 PEER_PICTURES="$work/png" godot3 --path "$here" 2>/dev/null | python3 -c '
import json, sys
for line in sys.stdin:
    if line.startswith("{"):
        d = json.loads(line); print(d["ms_per_frame"], d["cpu_ms_per_frame"])'
}

runs="ours=$build/sprinkle_bench ${OTHER:-}"
for r in $(seq "$rounds"); do
    for job in $(for n in 500 5000; do for x in $runs godot; do echo "$n:$x"; done; done | shuf); do
        n=${job%%:*}; what=${job#*:}; name=${what%%=*}
        # A window that could not open (a busy display) is tried once more, then left out.
        for try in 1 2; do
            if [ "$name" = godot ]; then out=$(godot "$n") || out=; else out=$(ours "${what#*=}" "$n") || out=; fi
            [ -n "$out" ] && break
        done
        [ -n "$out" ] || { echo "round $r: $n sprites, $name: no figure" >&2; continue; }
        echo "$n $name $out" >> "$work/results"
        echo "round $r: $n sprites, $name: $out ms, cpu ms per frame" >&2
    done
done

python3 - "$work/results" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if len(l.split()) == 4]
by = {}
for n, name, ms, cpu in rows:
    by.setdefault((int(n), name), []).append((float(ms), float(cpu)))
for n in sorted({k[0] for k in by}):
    g = by.get((n, "godot"))
    gm = statistics.median(x[0] for x in g) if g else None
    for (m, name), v in sorted(by.items()):
        if m != n: continue
        ms = [x[0] for x in v]; cpu = [x[1] for x in v]
        ratio = " %.2fx godot" % (statistics.median(ms) / gm) if gm else ""
        print("%5d sprites %-8s median %.2f ms/frame (%.2f-%.2f), cpu %.1f ms/frame%s" %
              (n, name, statistics.median(ms), min(ms), max(ms), statistics.median(cpu), ratio))
PY
