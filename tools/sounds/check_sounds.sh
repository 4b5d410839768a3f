#!/usr/bin/env bash
# Checks the generated sounds: present, decodable, 44.1 kHz mono, sensible
# length and peak, and that the loops meet themselves at the seam.
#   tools/sounds/check_sounds.sh   (needs only sox)
set -euo pipefail
DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/assets/sounds"
# shellcheck source=loudness.sh
source "$(dirname "${BASH_SOURCE[0]}")/loudness.sh"
fail=0

# name  min_s  max_s  peak_dB  loop: peak_dB is where the peak sits, or with
# "<" the most it may reach (sounds levelled by loudness, whose peak falls
# where it falls). loop: "-" for one-shots, else the loop's
# rhythmic period in seconds (0 = steady sound). A loop's first and last
# 100 ms must sit within the levels found at the same spot of every other
# period (for a steady sound: match each other), and the step across the
# seam must be no bigger than the largest step inside the sound: no click.
table="
goodsound      0.4  1.5  -3 -
wellsound      0.4  1.5  -3 -
nicesound      0.4  1.5  -3 -
coolsound      0.4  1.5  -3 -
bestsound      0.4  1.5  -3 -
awesomesound   0.4  1.5  -3 -
supersound     0.4  1.5  -3 -
funtasticsound 0.6  1.5  -3 -
didsound       0.6  1.5  -3 -
niceworksound  0.4  1.5  -3 -
goodworksound  0.4  1.5  -3 -
yeee           0.5  1.8  <-1.5 -
tasksound      0.4  1.2  <-1.5 -
tasksound1     0.4  1.2  <-1.5 -
tasksound2     0.4  1.2  <-1.5 -
fixsound       0.4  1.2  <-1.5 -
click          0.01 0.08 <-1.5 -
pop            0.05 0.3  <-1.5 -
whoosh         0.2  0.8  <-1.5 -
rattle         0.1  0.4  <-1.5 -
boop           0.1  0.3  <-1.5 -
slide          0.15 0.4  <-1.5 -
machinesound   1.5  4    <-1.5 0
trucksound     2    4    <-1.5 0.4
bgmusic        30   60   -9 2.181818
"

# level_db FILE [TRIM...] : RMS level in dBFS
level_db() {
    sox "$1" -n "${@:2}" stat 2>&1 | awk '/RMS +amplitude/ { printf "%.1f", 20 * log($3) / log(10) }'
}

while read -r name lo hi peak loop; do
    [[ -n $name ]] || continue
    f="$DIR/$name.ogg"
    if [[ ! -f $f ]]; then echo "FAIL $name: missing"; fail=1; continue; fi
    if ! st=$(sox "$f" -n stat 2>&1); then echo "FAIL $name: does not decode"; fail=1; continue; fi
    rate=$(sox --i -r "$f") ch=$(sox --i -c "$f") dur=$(sox --i -D "$f")
    pk=$(awk '/Maximum amplitude/ { a = $3 } /Minimum amplitude/ { b = -$3 }
        END { if (b > a) a = b; printf "%.1f", 20 * log(a) / log(10) }' <<<"$st")
    msg="$(printf '%-15s %6.2fs peak %5.1f dB' "$name" "$dur" "$pk")"
    bad=""
    [[ $rate == 44100 && $ch == 1 ]] || bad+=" format ${rate}Hz/${ch}ch"
    awk -v d="$dur" -v a="$lo" -v b="$hi" 'BEGIN { exit !(d >= a && d <= b) }' || bad+=" length outside $lo..$hi s"
    if [[ $peak == '<'* ]]; then
        awk -v p="$pk" -v t="${peak#<}" 'BEGIN { exit !(p <= t) }' || bad+=" peak over ${peak#<} dB"
    else
        awk -v p="$pk" -v t="$peak" 'BEGIN { exit !(p >= t - 1.5 && p <= t + 1.0) }' || bad+=" peak not near $peak dB"
    fi
    if [[ $loop != - ]]; then
        [[ $loop == half ]] && loop=$(awk -v d="$dur" 'BEGIN { print d / 2 }')
        win() { level_db "$f" trim "$(awk -v a="$1" 'BEGIN { printf "%.4f", a < 0 ? 0 : a }')" 0.1; }
        end=$(awk -v d="$dur" 'BEGIN { print d - 0.1 }')
        head=$(win 0) tail=$(win "$end")
        if [[ $loop == 0 ]]; then
            ref_head="$tail..$tail" ref_tail="$head..$head"
        else
            ref_head=$(for k in $(awk -v d="$dur" -v p="$loop" 'BEGIN { for (t = p; t < d - 0.1; t += p) print t }'); do win "$k"; echo; done | sort -g | sed -n '1p;$p' | paste -sd' ' | sed 's/ /../')
            ref_tail=$(for k in $(awk -v d="$dur" -v p="$loop" 'BEGIN { for (t = d - p; t > 0.1; t -= p) print t - 0.1 }'); do win "$k"; echo; done | sort -g | sed -n '1p;$p' | paste -sd' ' | sed 's/ /../')
        fi
        # sample step across the seam vs the largest step inside the sound
        jump=$(sox "$f" -t dat - | awk '!/^;/ { if (!n++) first = $2; d = $2 - prev; if (n > 1 && (d < 0 ? -d : d) > big) big = (d < 0 ? -d : d); prev = $2 }
            END { s = prev - first; if (s < 0) s = -s; printf "%.4f %.4f", s, big }')
        read -r seam big <<<"$jump"
        msg+="$(printf ' | start %s dB (ref %s), end %s dB (ref %s), seam step %s (max step %s)' \
            "$head" "$ref_head" "$tail" "$ref_tail" "$seam" "$big")"
        close() { awk -v a="$1" -v r="$2" 'BEGIN { split(r, m, /\.\./); exit !(a >= m[1] - 2 && a <= m[2] + 2) }'; }
        close "$head" "$ref_head" && close "$tail" "$ref_tail" || bad+=" start/end levels differ"
        awk -v s="$seam" -v b="$big" 'BEGIN { exit !(s <= b) }' || bad+=" seam jump"
    fi
    if [[ -n $bad ]]; then echo "FAIL $msg:$bad"; fail=1; else echo "ok   $msg"; fi
done <<<"$table"

# The praise lines are equally loud: within 1.5 dB of each other.
voice=(goodsound wellsound nicesound coolsound bestsound awesomesound supersound funtasticsound didsound
    niceworksound goodworksound)
levels=""
for v in "${voice[@]}"; do levels+="$v $(loudness "$DIR/$v.ogg")"$'\n'; done
spread=$(awk 'NF == 2 { if (n++ == 0 || $2 > hi) hi = $2; if (n == 1 || $2 < lo) lo = $2 } END { printf "%.2f %.2f %.2f", lo, hi, hi - lo }' <<<"$levels")
read -r lo hi range <<<"$spread"
msg="voice loudness $lo .. $hi LUFS (spread $range dB)"
if awk -v r="$range" 'BEGIN { exit !(r <= 1.5) }'; then echo "ok   $msg"; else echo "FAIL $msg: over 1.5 dB"; fail=1; fi

# The effects and jingles are equally loud too (within 2 dB), and the
# machine loops sit under them.
spread_of() { for v in "$@"; do echo "$v $(loudness "$DIR/$v.ogg")"; done |
    awk 'NF == 2 { if (n++ == 0 || $2 > hi) hi = $2; if (n == 1 || $2 < lo) lo = $2 } END { printf "%.2f %.2f %.2f", lo, hi, hi - lo }'; }
read -r lo hi range <<<"$(spread_of tasksound tasksound1 tasksound2 fixsound click pop whoosh rattle boop slide)"
msg="effect loudness $lo .. $hi LUFS (spread $range dB)"
if awk -v r="$range" 'BEGIN { exit !(r <= 2) }'; then echo "ok   $msg"; else echo "FAIL $msg: over 2 dB"; fail=1; fi
read -r blo bhi _ <<<"$(spread_of machinesound trucksound)"
msg="machine loops $blo .. $bhi LUFS"
if awk -v b="$bhi" -v e="$lo" 'BEGIN { exit !(b < e) }'; then echo "ok   $msg"; else echo "FAIL $msg: not under the effects"; fail=1; fi

size=$(du -cb "$DIR"/*.ogg | awk 'END { print $1 }')
echo "total $((size / 1024)) KiB"
((size < 3 * 1024 * 1024)) || { echo "FAIL total size over 3 MB"; fail=1; }
exit $fail
