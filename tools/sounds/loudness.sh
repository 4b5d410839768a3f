# Sourced by make_sounds.sh and check_sounds.sh.
# loudness FILE : how loud the sound is, in LUFS: the K-weighted power
# (approximated: high-pass 60 Hz, +4 dB shelf above 1.7 kHz) of its loudest
# 400 ms (the whole sound when shorter), as the momentary loudness of EBU R 128.
# A short word and a long line compare fairly; pauses and tails do not count.
loudness() {
    local r
    r=$(sox --i -r "$1")
    sox "$1" -t dat -c 1 - highpass 60 treble +4 1681 2>/dev/null | awk -v r="$r" '
        /^;/ { next }
        { s += $2 * $2; if (++n == int(r / 100)) { p[++b] = s / n; s = 0; n = 0 } }
        END {
            w = b < 40 ? b : 40
            for (i = 1; i + w - 1 <= b; i++) {
                t = 0
                for (j = i; j < i + w; j++) t += p[j]
                if (t / w > m) m = t / w
            }
            if (m <= 0) { print "-inf"; exit }
            printf "%.2f", -0.691 + 10 * log(m) / log(10)
        }'
}

# peak_db FILE : the largest sample either way, in dBFS
peak_db() {
    sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ { a = $3 } /Minimum amplitude/ { b = -$3 }
        END { if (b > a) a = b; printf "%.3f", 20 * log(a) / log(10) }'
}
