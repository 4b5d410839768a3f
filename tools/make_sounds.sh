#!/usr/bin/env bash
# Regenerates every game sound into assets/sounds/<name>.ogg.
# Needs sox (with Ogg Vorbis), festival + festvox-us-slt-hts. The generated
# files are committed, so the game itself never needs these tools.
#
#   tools/make_sounds.sh            # rebuild everything
#   tools/make_sounds.sh click pop  # rebuild only the named sounds
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=sounds/loudness.sh
source "$ROOT/tools/sounds/loudness.sh"
OUT="$ROOT/assets/sounds"
RATE=44100
QUALITY=3      # Vorbis quality: small files, still clean for short effects
LOOP_QUALITY=5

# ---------------------------------------------------------------- tools check
missing=()
command -v sox >/dev/null || missing+=("sox")
command -v festival >/dev/null || missing+=("festival")
[[ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ]] || missing+=("festvox-us-slt-hts")
if command -v sox >/dev/null && ! sox -h 2>/dev/null | grep -qw vorbis; then
    missing+=("libsox-fmt-base")
fi
if ((${#missing[@]})); then
    echo "make_sounds: missing tools; install with: apt-get install ${missing[*]}" >&2
    exit 1
fi

# repeatable noise and dither: rebuilding unchanged sounds gives identical files
export SOX_OPTS="-R"

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

# Intermediates are 32-bit float wavs; levels stay below full scale, since
# sox clips there whatever the file format.
F=(-r "$RATE" -c 1 -e floating-point -b 32)

# gen OUT.wav EFFECTS... : render from nothing (synth etc.)
gen() { local o=$1; shift; sox -n "${F[@]}" "$o" "$@"; }

# hz MIDI : note number to frequency
hz() { awk -v m="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'; }

# secs SAMPLES
secs() { awk -v n="$1" -v r="$RATE" 'BEGIN { printf "%.6f", n / r }'; }

# mixat OUT.wav FILE@START[@VOL] ... : overlay files at start times (seconds)
mixat() {
    local o=$1; shift
    local args=() item f t v
    for item in "$@"; do
        IFS=@ read -r f t v <<<"$item"
        # halved: sox clips at full scale even in float files; the final
        # norm brings the level back
        args+=(-v "$(awk -v v="${v:-1}" 'BEGIN{print v*0.5}')" "|sox $f -p pad ${t:-0}")
    done
    if ((${#args[@]} == 2)); then args+=(-v 0 "|sox -n ${F[*]} -p synth 0.001 sine 100"); fi
    sox -m "${args[@]}" "${F[@]}" "$o"
}

# finish IN.wav NAME PEAK_DB [loop|voice|-] [LUFS] : resample, de-click,
# peak-normalise, encode. One-shots get short fades; loops must not, the seam
# carries on the signal. Vorbis shifts peaks by up to ~2 dB (it drops the very
# top end), so encode, measure the decoded peak and encode again with the
# correction. Given LUFS, the decoded loudness is what is corrected instead:
# on a short click the codec's peak shift is a loudness shift too.
finish() {
    local in=$1 name=$2 peak=$3 mode=${4:-} lufs=${5:-}
    local fx=(rate -v "$RATE") o="$OUT/$name.ogg" got q=$QUALITY
    measure() { if [[ -n $lufs ]]; then loudness "$1"; else peak_db "$1"; fi; }
    # loops get a finer encode: codec error at the seam is what could tick; the
    # voice too: its limited peaks are what the codec moves most
    if [[ $mode == loop ]]; then q=$LOOP_QUALITY; else fx+=(fade q 0.003 0 0.012); fi
    [[ $mode == voice ]] && q=$LOOP_QUALITY
    sox "$in" "${F[@]}" "$TMP/fin.wav" "${fx[@]}" norm "$peak"
    sox "$TMP/fin.wav" -C "$q" "$o"
    [[ -n $lufs ]] && peak=$lufs
    got=$(measure "$o")
    local gain=0 i best="" bestgain=0
    # correct again while it is off by more than 0.2 dB, keeping the closest try
    for i in 1 2 3 4; do
        gain=$(awk -v a="$gain" -v p="$peak" -v g="$got" 'BEGIN { printf "%.3f", a + p - g }')
        sox "$TMP/fin.wav" -C "$q" "$o" gain "$gain"
        got=$(measure "$o")
        if [[ -z $best ]] || awk -v p="$peak" -v g="$got" -v b="$best" 'BEGIN { d = g - p; e = b - p; exit !((d < 0 ? -d : d) < (e < 0 ? -e : e)) }'; then
            best=$got bestgain=$gain
        fi
        awk -v p="$peak" -v g="$got" 'BEGIN { exit !(p - g < 0.2 && g - p < 0.2) }' && break
    done
    [[ $got == "$best" ]] || sox "$TMP/fin.wav" -C "$q" "$o" gain "$bestgain"
    printf '  %-15s %6.2fs\n' "$name" "$(sox --i -D "$o")"
}

# loopfold IN.wav OUT.wav SAMPLES : wrap whatever rings past the loop length
# back onto the start, so the seam is exactly as smooth as any other moment.
loopfold() {
    local in=$1 o=$2 n=$3
    sox "$in" "$TMP/fold_a.wav" trim 0 "${n}s"
    sox "$in" "$TMP/fold_b.wav" trim "${n}s"
    sox -m -v 1 "$TMP/fold_a.wav" -v 1 "$TMP/fold_b.wav" "$o"
    # -m pads to the longer input, which is the loop body
}

# ---------------------------------------------------------------- instruments
# mallet OUT FREQ DUR [BRIGHT]: marimba-ish: fundamental plus a fast-dying 4th
# partial for the wooden knock.
mallet() {
    local o=$1 f=$2 d=$3 b=${4:-0.35}
    gen "$TMP/m1.wav" synth "$d" sine "$f" fade l 0.002 "$d" "$(awk -v d="$d" 'BEGIN{print d-0.002}')"
    gen "$TMP/m2.wav" synth 0.08 sine "$(awk -v f="$f" 'BEGIN{print f*3.93}')" fade l 0.001 0.08 0.079
    gen "$TMP/m3.wav" synth 0.012 pinknoise fade l 0.0005 0.012 0.0115 highpass 2000
    mixat "$o" "$TMP/m1.wav@0@1" "$TMP/m2.wav@0@$b" "$TMP/m3.wav@0@0.15"
}

# bell OUT FREQ DUR: bright glockenspiel-like ding (inharmonic partials).
bell() {
    local o=$1 f=$2 d=$3
    gen "$TMP/b1.wav" synth "$d" sine "$f" fade l 0.001 "$d" "$(awk -v d="$d" 'BEGIN{print d-0.001}')"
    gen "$TMP/b2.wav" synth "$d" sine "$(awk -v f="$f" 'BEGIN{print f*2.76}')" fade l 0.001 "$d" "$(awk -v d="$d" 'BEGIN{print d-0.001}')"
    gen "$TMP/b3.wav" synth 0.25 sine "$(awk -v f="$f" 'BEGIN{print f*5.40}')" fade l 0.001 0.25 0.249
    mixat "$o" "$TMP/b1.wav@0@1" "$TMP/b2.wav@0@0.35" "$TMP/b3.wav@0@0.15"
}

# popnote OUT F_FROM F_TO DUR: a little "bloop": fast upward sine sweep.
popnote() {
    local o=$1 a=$2 z=$3 d=$4
    gen "$o" synth "$d" sine "$a:$z" fade h 0.002 "$d" "$(awk -v d="$d" 'BEGIN{print d*0.7}')"
}

# arpeggio OUT GAP DUR MIDI... : mallet notes one after another.
arpeggio() {
    local o=$1 gap=$2 d=$3; shift 3
    local parts=() i=0 m
    for m in "$@"; do
        mallet "$TMP/arp$i.wav" "$(hz "$m")" "$d"
        parts+=("$TMP/arp$i.wav@$(awk -v i="$i" -v g="$gap" 'BEGIN{print i*g}')")
        i=$((i + 1))
    done
    mixat "$o" "${parts[@]}"
}

# ---------------------------------------------------------------- voice
# Festival's HTS voice (cmu_us_slt_arctic_hts) sounded the most natural of the
# three Debian voices: smooth, with a friendly falling cadence. Flite's slt is
# hoarse in the highs; espeak-ng is clearly robotic.
say() { # TEXT OUT [RATE]: RATE below 1 speaks slower (the HTS engine's own -r)
    local text=$1 o=$2 rate=${3:-1}
    printf '(voice_cmu_us_slt_arctic_hts)\n(set! hts_engine_params (append hts_engine_params (list (list "-r" %s))))\n(utt.save.wave (utt.synth (Utterance Text "%s")) "%s" (quote riff))\n' \
        "$rate" "$text" "$o" | festival --pipe
}

# brighten IN OUT [CENTS] [TEMPO]: higher, a touch quicker, brighter — reads
# as a happy young voice without turning into a chipmunk.
brighten() {
    local in=$1 o=$2 cents=${3:-300} tempo=${4:-1.08}
    sox "$in" "${F[@]}" "$o" \
        silence 1 0.005 -50d reverse silence 1 0.005 -50d reverse \
        highpass 100 rate -v "$RATE" pitch "$cents" tempo -s "$tempo" \
        treble +4 3200 equalizer 2600 1.0q +2 \
        reverb 12 50 40 100 0 0 pad 0.01 0.02
}

# The praise lines are for a four-year-old: about 3.5 syllables a second
# (a one-syllable word is drawn out to 0.42 s), a warm voice only a little
# higher than the speaker's own, and all equally loud.
SYLLABLES_PER_S=3.5
VOICE_LEVEL=-12.5    # loudness of every line, LUFS (tools/sounds/loudness.sh)

trimmed() { sox "$1" "${F[@]}" "$2" silence 1 0.005 -50d reverse silence 1 0.005 -50d reverse; }

# warm IN OUT: a little higher (+200 cents), some body at 220 Hz, a soft top,
# a small room.
warm() {
    sox "$1" "${F[@]}" "$2" highpass 90 rate -v "$RATE" pitch 200 \
        bass +2 220 treble +1.5 3200 equalizer 2600 1.2q +1.5 \
        reverb 14 50 45 100 0 0 pad 0.01 0.03
}

# level_to IN OUT LUFS: a limiter (0.5 ms attack, 2 ms look-ahead) above a
# gain, so that with its peak at -3 dBFS the line is as loud as asked. The gain
# is found in a few secant steps, since the limiter takes some of it back, and
# is kept within 9 dB so that no word is squashed flat. A word denser than the
# rest (a single long vowel) is already that loud with its peak lower: it is
# turned down instead, and peaks a little under -3 dBFS.
level_to() {
    local in=$1 o=$2 want=$3 g=0 a i x0 tf g0="" a0="" gn
    sox "$in" "$TMP/lv_in.wav" norm -0.5
    for i in 1 2 3 4 5 6 7; do
        x0=$(awk -v g="$g" 'BEGIN { printf "%.2f", -3.5 - g }')
        if awk -v x="$x0" 'BEGIN { exit !(x >= -0.5) }'; then
            tf="-90,$(awk -v g="$g" 'BEGIN { print -90 + g }'),0,$g"
        else
            tf="-90,$(awk -v g="$g" 'BEGIN { print -90 + g }'),$x0,-3.5,0,-3"
        fi
        sox "$TMP/lv_in.wav" "$TMP/lv.wav" compand 0.0005,0.06 "$tf" 0 -90 0.002
        sox "$TMP/lv.wav" "$o" lowpass 9000 norm -3
        a=$(loudness "$o")
        if awk -v a="$a" -v t="$want" -v g="$g" 'BEGIN { exit !(a > t && g <= 0) }'; then
            sox "$TMP/lv.wav" "$o" norm "$(awk -v a="$a" -v t="$want" 'BEGIN { print -3 + t - a }')"
            return
        fi
        awk -v a="$a" -v t="$want" 'BEGIN { exit !(a - t < 0.1 && t - a < 0.1) }' && return
        # next gain: along the last two tries (secant), else by the miss
        gn=$(awk -v g="$g" -v a="$a" -v t="$want" -v g0="$g0" -v a0="$a0" 'BEGIN {
            k = 1; if (g0 != "" && a != a0) k = (g - g0) / (a - a0); if (k < 0.5) k = 0.5; if (k > 6) k = 6
            n = g + k * (t - a); if (n > 9) n = 9; if (n < 0) n = 0; printf "%.3f", n }')
        [[ $gn == "$g" ]] && return
        g0=$g a0=$a g=$gn
    done
}

# Effects and jingles all sound equally loud (a "pop" no louder than a missed
# drop's "slide"), a few dB under the cheers so praise stays on top; the
# machine and truck loops play for seconds under everything, so lower still.
EFFECT_LEVEL=-17
BED_LEVEL=-20

# effect IN NAME LUFS [loop] : brought to LUFS by gain alone while its peak
# stays at or under -3 dBFS; a one-shot with sharper peaks than that allows
# (the rattle's clinks, the jingles' mallets) goes through level_to's limiter.
effect() {
    local in=$1 name=$2 want=$3 mode=${4:-} p
    p=$(awk -v p="$(peak_db "$in")" -v l="$(loudness "$in")" -v t="$want" 'BEGIN { printf "%.3f", p + t - l }')
    if [[ $mode != loop ]] && awk -v p="$p" 'BEGIN { exit !(p > -3) }'; then
        level_to "$in" "$TMP/fx_lv.wav" "$want"
        in="$TMP/fx_lv.wav" p=$(peak_db "$TMP/fx_lv.wav")
    fi
    finish "$in" "$name" "$p" "${mode:--}" "$want"
}

cheer() {
    local name=$1 text=$2 syl=$3 d rate want
    # spoken once at the voice's own pace to measure it, then at the pace wanted
    say "$text" "$TMP/$name.say0.wav"
    trimmed "$TMP/$name.say0.wav" "$TMP/$name.t0.wav"
    d=$(sox --i -D "$TMP/$name.t0.wav")
    want=$(awk -v n="$syl" -v r="$SYLLABLES_PER_S" 'BEGIN { w = n / r; if (w < 0.42) w = 0.42; print w }')
    rate=$(awk -v d="$d" -v w="$want" 'BEGIN { printf "%.3f", d / w }')
    say "$text" "$TMP/$name.say.wav" "$rate"
    trimmed "$TMP/$name.say.wav" "$TMP/$name.t.wav"
    warm "$TMP/$name.t.wav" "$TMP/$name.w.wav"
    level_to "$TMP/$name.w.wav" "$TMP/$name.wav" "$VOICE_LEVEL"
    finish "$TMP/$name.wav" "$name" "$(peak_db "$TMP/$name.wav")" voice
}

make_yeee() {
    say "Yay!" "$TMP/yay.say.wav"
    # the lead voice, with the vowel drawn out a little
    brighten "$TMP/yay.say.wav" "$TMP/yay0.wav" 350 0.65
    # a small "crowd": a few re-pitched, slightly late copies of the same cheer
    brighten "$TMP/yay.say.wav" "$TMP/yay1.wav" 700 0.62
    brighten "$TMP/yay.say.wav" "$TMP/yay2.wav" 100 0.68
    brighten "$TMP/yay.say.wav" "$TMP/yay3.wav" 550 0.60
    sox "$TMP/yay1.wav" "$TMP/yay1c.wav" chorus 0.6 0.9 45 0.4 0.3 2 -t
    # party horn: buzzy square with a rising bend, softened
    gen "$TMP/horn.wav" synth 0.75 square 480:620 vol 0.4 lowpass 3000 \
        tremolo 14 30 fade q 0.04 0.75 0.3
    mixat "$TMP/yeee.wav" "$TMP/yay0.wav@0@1" "$TMP/yay1c.wav@0.04@0.35" \
        "$TMP/yay2.wav@0.07@0.35" "$TMP/yay3.wav@0.02@0.25" "$TMP/horn.wav@0.12@0.10"
    effect "$TMP/yeee.wav" yeee "$VOICE_LEVEL"
}

# ---------------------------------------------------------------- jingles
make_tasksound() { # rising C major arpeggio, last note rings
    arpeggio "$TMP/t.wav" 0.085 0.45 72 76 79 84
    effect "$TMP/t.wav" tasksound "$EFFECT_LEVEL"
}

make_tasksound1() { # G-C-E-G climb landing on a bell
    arpeggio "$TMP/t1a.wav" 0.07 0.3 67 72 76 79
    bell "$TMP/t1b.wav" "$(hz 84)" 0.7
    mixat "$TMP/t1.wav" "$TMP/t1a.wav@0" "$TMP/t1b.wav@0.28@0.6"
    effect "$TMP/t1.wav" tasksound1 "$EFFECT_LEVEL"
}

make_tasksound2() { # "ta-da": quick pickup then a bright two-note chord
    mallet "$TMP/t2a.wav" "$(hz 79)" 0.15
    mallet "$TMP/t2b.wav" "$(hz 84)" 0.6
    mallet "$TMP/t2c.wav" "$(hz 88)" 0.6
    bell "$TMP/t2d.wav" "$(hz 96)" 0.5
    mixat "$TMP/t2.wav" "$TMP/t2a.wav@0" "$TMP/t2b.wav@0.12" "$TMP/t2c.wav@0.12@0.8" \
        "$TMP/t2d.wav@0.14@0.25"
    effect "$TMP/t2.wav" tasksound2 "$EFFECT_LEVEL"
}

make_fixsound() { # pop as it snaps in, then a ding
    popnote "$TMP/fxa.wav" 260 900 0.06
    bell "$TMP/fxb.wav" "$(hz 88)" 0.65
    mixat "$TMP/fx.wav" "$TMP/fxa.wav@0@0.9" "$TMP/fxb.wav@0.06@0.7"
    effect "$TMP/fx.wav" fixsound "$EFFECT_LEVEL"
}

# ---------------------------------------------------------------- small effects
make_click() { # soft tick: short damped sine with a touch of noise
    gen "$TMP/ca.wav" synth 0.035 sine 1400:700 fade l 0.0008 0.035 0.034
    gen "$TMP/cb.wav" synth 0.006 pinknoise fade l 0.0005 0.006 0.0055 highpass 1500
    mixat "$TMP/c.wav" "$TMP/ca.wav@0" "$TMP/cb.wav@0@0.3"
    sox "$TMP/c.wav" "$TMP/c2.wav" lowpass 5000
    effect "$TMP/c2.wav" click "$EFFECT_LEVEL"
}

make_pop() { # bubbly: two quick bloops
    popnote "$TMP/pa.wav" 300 1100 0.07
    popnote "$TMP/pb.wav" 500 1600 0.05
    mixat "$TMP/p.wav" "$TMP/pa.wav@0" "$TMP/pb.wav@0.045@0.5"
    effect "$TMP/p.wav" pop "$EFFECT_LEVEL"
}

make_rattle() { # a small padlock shaken: three quick metal clinks
    local i=0 t
    # each clink rings a little (80 ms): as loud as the other effects without
    # its peaks going near full scale
    for t in 0 0.07 0.15; do
        gen "$TMP/r$i.wav" synth 0.08 sine "$(awk -v i=$i 'BEGIN{print 2300 + 260 * i}')" sine 3420 \
            fade h 0.0005 0.08 0.078 gain -4
        i=$((i + 1))
    done
    gen "$TMP/rn.wav" synth 0.012 pinknoise fade l 0.0005 0.012 0.011 highpass 3000
    mixat "$TMP/r.wav" "$TMP/r0.wav@0" "$TMP/rn.wav@0@0.4" "$TMP/r1.wav@0.07@0.8" "$TMP/r2.wav@0.15@0.6"
    effect "$TMP/r.wav" rattle "$EFFECT_LEVEL"
}

make_boop() { # soft, low "not yet": a short falling hum
    gen "$TMP/bo.wav" synth 0.16 sine 420:300 fade h 0.01 0.16 0.09
    effect "$TMP/bo.wav" boop "$EFFECT_LEVEL"
}

make_slide() { # a missed drop going home: a short, soft, falling swish
    gen "$TMP/sl.wav" synth 0.24 pinknoise vol 0.5 bandpass 900 1.5q bandpass 1100 1q \
        bend 0.02,-500,0.18 fade h 0.03 0.24 0.16
    effect "$TMP/sl.wav" slide "$EFFECT_LEVEL"
}

make_whoosh() { # band-passed noise, swelling and bending up then down
    gen "$TMP/w.wav" synth 0.5 pinknoise vol 0.5 bandpass 1100 1.2q bandpass 1400 0.8q \
        bend 0.02,700,0.2 0,-900,0.25 fade h 0.22 0.5 0.28
    effect "$TMP/w.wav" whoosh "$EFFECT_LEVEL"
}

# ---------------------------------------------------------------- loops
# Every tone of a loop uses a whole number of cycles in its length, the
# tremolos too, so the end flows straight back into the start.
# The machine's loop is 2 s: it hums under a button press, and a short clip
# played once (the beater, the lift) is over sooner.
LOOP_SAMPLES=$((2 * RATE))

make_machinesound() { # friendly kitchen mixer: motor hum + airy whirr
    # render with a 1 s lead-in so the filters have settled before the loop
    # starts; 1 s holds whole cycles of every tone, so the phase is unchanged
    # (trim as its own step: inside the synth chain it upsets the filters)
    gen "$TMP/mh0.wav" synth 5 sawtooth 120 vol 0.6 lowpass 900 lowpass 1200
    gen "$TMP/mw0.wav" synth 5 sine 720
    sox "$TMP/mh0.wav" "$TMP/mh.wav" trim "${RATE}s" "${LOOP_SAMPLES}s"
    sox "$TMP/mw0.wav" "$TMP/mw.wav" trim "${RATE}s" "${LOOP_SAMPLES}s"
    # whirr: noise can't be periodic, so its tail is crossfaded over the start
    gen "$TMP/mn0.wav" synth 5 brownnoise vol 0.5 bandpass 500 1.5q bandpass 900 1q
    sox "$TMP/mn0.wav" "$TMP/mn.wav" trim 1 2.5
    loopfold_xfade "$TMP/mn.wav" "$TMP/mnl.wav" "$LOOP_SAMPLES" 0.5
    mixat "$TMP/mm.wav" "$TMP/mh.wav@0@0.5" "$TMP/mw.wav@0@0.04" "$TMP/mnl.wav@0@0.6"
    # 6 Hz wobble = 12 whole cycles per loop
    sox "$TMP/mm.wav" "$TMP/mm2.wav" tremolo 6 25
    effect "$TMP/mm2.wav" machinesound "$BED_LEVEL" loop
}

# loopfold_xfade IN OUT SAMPLES XFADE_S : equal-power crossfade of the tail over
# the start; for noise, which can't be made periodic.
loopfold_xfade() {
    local in=$1 o=$2 n=$3 x=$4
    sox "$in" "$TMP/xa.wav" trim 0 "${n}s" fade q "$x"
    sox "$in" "$TMP/xb.wav" trim "${n}s" "$x" fade q 0 "$x" "$x"
    sox -m -v 1 "$TMP/xa.wav" -v 1 "$TMP/xb.wav" "$o"
}

make_trucksound() { # cartoon engine: put-put-put, one strong beat in four
    # 10 putts a second; a 4-putt bar repeated 6 times = 2.4 s, and every putt
    # dies out inside its slot, so the seam is like any other putt boundary
    local pulse=$((RATE / 10)) i vol
    for i in 0 1 2 3; do
        vol=0.55
        ((i == 0)) && vol=1
        ((i == 2)) && vol=0.75
        gen "$TMP/tp_t$i.wav" synth "${pulse}s" sine 75:48 fade q 0.004 "${pulse}s" "$(secs $((pulse - 200)))"
        gen "$TMP/tp_n$i.wav" synth 0.03 brownnoise vol 0.5 fade q 0.004 0.03 0.026 lowpass 700
        gen "$TMP/tp_s$i.wav" synth 0.04 square 150 vol 0.5 lowpass 800 fade q 0.004 0.04 0.036
        mixat "$TMP/tp$i.wav" "$TMP/tp_t$i.wav@0@$vol" \
            "$TMP/tp_n$i.wav@0@$(awk -v v=$vol 'BEGIN{print v*0.8}')" \
            "$TMP/tp_s$i.wav@0@$(awk -v v=$vol 'BEGIN{print v*0.25}')"
        sox "$TMP/tp$i.wav" "$TMP/tpl$i.wav" lowpass 1500
        fit "$TMP/tpl$i.wav" "$TMP/tpx$i.wav" "$pulse"
    done
    sox "$TMP"/tpx{0,1,2,3}.wav "$TMP/tbar.wav"
    sox "$TMP/tbar.wav" "$TMP/tloop.wav" repeat 5
    effect "$TMP/tloop.wav" trucksound "$BED_LEVEL" loop
}

# ---------------------------------------------------------------- music
# ~110 bpm, 16 bars of 4/4 in C major, about 35 s. Each note fills exactly its
# slot (sample-accurate, no drift), reverb tail is folded back onto the start.
BPM=110
EIGHTH=$(awk -v r="$RATE" -v b="$BPM" 'BEGIN { printf "%.6f", r * 60 / b / 2 }')
pos() { awk -v e="$1" -v s="$EIGHTH" 'BEGIN { printf "%d", int(e * s + 0.5) }'; }

declare -A NOTE=([C]=0 [D]=2 [E]=4 [F]=5 [G]=7 [A]=9 [B]=11)
midi() { # C5 -> 72, Bb4 -> 70
    local n=$1 l=${1:0:1} acc=0 oct
    [[ ${n:1:1} == b ]] && acc=-1
    [[ ${n:1:1} == '#' ]] && acc=1
    oct=${n: -1}
    echo $(((oct + 1) * 12 + ${NOTE[$l]} + acc))
}

declare -A CHORD=([C]="60 64 67" [G]="59 62 67" [Am]="60 64 69" [F]="60 65 69" [Dm]="62 65 69")
declare -A ROOT=([C]=48 [G]=43 [Am]=45 [F]=41 [Dm]=50)

# voice NAME RECIPE "TOKEN:EIGHTHS ..." : render a line, note by note.
voice() {
    local name=$1 recipe=$2 e=0 i=0 tok what len a z files=()
    for tok in $3; do
        what=${tok%%:*} len=${tok##*:}
        a=$(pos "$e") z=$(pos $((e + len)))
        "$recipe" "$TMP/v_${name}_$i.wav" "$what" $((z - a))
        files+=("$TMP/v_${name}_$i.wav")
        e=$((e + len)) i=$((i + 1))
    done
    sox "${files[@]}" "$TMP/voice_$name.wav"
}

# note recipes: OUT WHAT SAMPLES. Each returns exactly SAMPLES samples.
rest() { gen "$1" synth "$3s" sine 100 vol 0; }
fit() { # IN OUT SAMPLES: pad with silence or cut to exactly SAMPLES
    local have
    have=$(sox --i -s "$1")
    if ((have < $3)); then sox "$1" "$2" pad 0 "$(($3 - have))s"; else sox "$1" "$2" trim 0 "$3s"; fi
}

lead() {
    [[ $2 == R ]] && { rest "$@"; return; }
    local f n=$3 d
    f=$(hz "$(midi "$2")")
    d=$(secs "$n")
    gen "$TMP/ld1.wav" synth "$d" pluck "$f"
    gen "$TMP/ld2.wav" synth "$d" sine "$f" fade l 0.004 "$d" "$(awk -v d="$d" 'BEGIN{print d-0.004}')"
    mixat "$TMP/ld.wav" "$TMP/ld1.wav@0@0.55" "$TMP/ld2.wav@0@0.45"
    sox "$TMP/ld.wav" "$TMP/ld3.wav" fade q 0.004 0 0.03
    fit "$TMP/ld3.wav" "$1" "$n"
}

stab() { # soft off-beat chord
    [[ $2 == R ]] && { rest "$@"; return; }
    local n=$3 m args=() d
    d=$(secs $((n * 8 / 10)))
    for m in ${CHORD[$2]}; do args+=(triangle "$(hz "$m")"); done
    sox -n -r "$RATE" -c 3 -e floating-point -b 32 "$TMP/st3.wav" synth "$d" "${args[@]}"
    sox "$TMP/st3.wav" "$TMP/st.wav" remix 1v0.33,2v0.33,3v0.33 lowpass 1800 fade l 0.006 0 "$(awk -v d="$d" 'BEGIN{print d-0.006}')"
    fit "$TMP/st.wav" "$1" "$n"
}

pad_chord() { # very quiet held chord under everything
    local n=$3 m args=() d
    d=$(secs "$n")
    for m in ${CHORD[$2]}; do args+=(sine "$(hz $((m + 12)))"); done
    sox -n -r "$RATE" -c 3 -e floating-point -b 32 "$TMP/pd3.wav" synth "$d" "${args[@]}"
    sox "$TMP/pd3.wav" "$TMP/pd.wav" remix 1v0.33,2v0.33,3v0.33 fade q 0.03 0 0.03
    fit "$TMP/pd.wav" "$1" "$n"
}

shaker() {
    [[ $2 == R ]] && { rest "$@"; return; }
    local n=$3 v=0.5
    [[ $2 == X ]] && v=1
    gen "$TMP/sh.wav" synth 0.03 whitenoise vol 0.5 highpass 6000 fade l 0.001 0.03 0.029 vol "$v"
    fit "$TMP/sh.wav" "$1" "$n"
}

make_bgmusic() {
    local bars=(C G Am F C G F/G C F C G Am F C G G)
    local melody="
        E5:2 G5:2 E5:1 D5:1 C5:2   D5:2 G4:2 B4:2 D5:2
        C5:2 E5:2 A5:3 G5:1        F5:2 E5:1 D5:1 C5:2 A4:2
        E5:2 G5:2 C6:2 G5:2        B5:2 A5:1 G5:1 D5:4
        C5:2 A4:2 B4:2 D5:2        C5:4 R:2 G4:2
        A4:2 C5:2 F5:3 E5:1        E5:2 D5:1 C5:1 G5:4
        D5:2 B4:2 G5:2 F5:2        E5:3 D5:1 C5:2 A4:2
        F5:2 A5:2 G5:2 F5:2        E5:2 G5:2 E5:2 C5:2
        D5:2 E5:1 F5:1 G5:2 B4:2   D5:4 R:2 G4:2"
    local bass="" stabs="" pads="" shake="" b c r
    for b in "${bars[@]}"; do
        for c in ${b//\// }; do
            r=${ROOT[$c]}
            if [[ $b == */* ]]; then # two chords, two beats each
                bass+=" $r:2 $((r + 7)):2"
                stabs+=" R:2 $c:2"
                pads+=" $c:4"
            else
                bass+=" $r:2 $((r + 7)):2 $((r + 12)):2 $((r + 7)):2"
                stabs+=" R:2 $c:2 R:2 $c:2"
                pads+=" $c:8"
            fi
        done
        shake+=" x:1 X:1 x:1 X:1 x:1 X:1 x:1 X:1"
    done
    voice lead lead "$melody"
    voice bass bass_midi "$bass"
    voice stab stab "$stabs"
    voice pad pad_chord "$pads"
    voice shake shaker "$shake"
    local total
    total=$(pos $((16 * 8)))
    mixat "$TMP/mix.wav" "$TMP/voice_lead.wav@0@1" "$TMP/voice_bass.wav@0@0.45" \
        "$TMP/voice_stab.wav@0@0.4" "$TMP/voice_pad.wav@0@0.15" "$TMP/voice_shake.wav@0@0.06"
    sox "$TMP/mix.wav" "$TMP/mixr.wav" pad 0 2 reverb 40 50 70 100 0 0
    loopfold "$TMP/mixr.wav" "$TMP/music.wav" "$total"
    finish "$TMP/music.wav" bgmusic -9 loop
}
bass_midi() { # bouncy staccato triangle; tokens are MIDI note numbers
    [[ $2 == R ]] && { rest "$@"; return; }
    local f n=$3
    f=$(hz "$2")
    gen "$TMP/bs.wav" synth "$(secs $((n * 7 / 10)))" triangle "$f" fade q 0.004 0 0.05
    fit "$TMP/bs.wav" "$1" "$n"
}

# ---------------------------------------------------------------- run
ALL=(goodsound wellsound nicesound coolsound bestsound awesomesound supersound
    funtasticsound didsound niceworksound goodworksound yeee
    tasksound tasksound1 tasksound2 fixsound click pop whoosh rattle boop slide
    machinesound trucksound bgmusic)

declare -A SAY=([goodsound]="Good!" [wellsound]="Well done!" [nicesound]="Nice!"
    [coolsound]="Cool!" [bestsound]="The best!" [awesomesound]="Awesome!"
    [supersound]="Super!" [funtasticsound]="Funtastic!" [didsound]="You did it!"
    [niceworksound]="Nice work!" [goodworksound]="Good work!")
declare -A SYL=([goodsound]=1 [wellsound]=2 [nicesound]=1 [coolsound]=1 [bestsound]=2
    [awesomesound]=2 [supersound]=2 [funtasticsound]=3 [didsound]=3 [niceworksound]=2
    [goodworksound]=2)

build() {
    local s=$1
    if [[ -n ${SAY[$s]:-} ]]; then
        cheer "$s" "${SAY[$s]}" "${SYL[$s]}"
    elif declare -F "make_$s" >/dev/null; then
        "make_$s"
    else
        echo "make_sounds: unknown sound '$s'" >&2
        return 1
    fi
}

targets=("$@")
((${#targets[@]})) || targets=("${ALL[@]}")
echo "Writing to $OUT"
for s in "${targets[@]}"; do build "$s"; done
