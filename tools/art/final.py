#!/usr/bin/env python3
"""Makes the final screen's pictures (assets/sprites/final/): the party meadow,
the bear and the bunny (hungry and fed), the two cakes, the table, the balloons,
and the replay, home and rate buttons at the size of their row.

Run from the repository root: python3 tools/art/final.py
Style: docs/art-style.md (100 px = 1 world unit, outline #4A2E3A)."""
import math, os, random, re
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "assets", "sprites", "final")
OL = '#4A2E3A'
def svg(name, w, h, body, defs=''):
    d = f'<defs>{defs}</defs>\n' if defs else ''
    open(os.path.join(OUT, name + '.svg'), 'w').write(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}\n</svg>\n')
def st(w=6):
    return f'stroke="{OL}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'
def f(x):
    return ('%.1f' % x).rstrip('0').rstrip('.')
def eyes(cx, cy, s=1.0, happy=False):
    out = ''
    for dx in (-22 * s, 22 * s):
        if happy:
            out += f'<path d="M{f(cx+dx-8*s)} {f(cy+2*s)} Q{f(cx+dx)} {f(cy-10*s)} {f(cx+dx+8*s)} {f(cy+2*s)}" fill="none" {st(5*s)}/>'
        else:
            out += f'<ellipse cx="{f(cx+dx)}" cy="{f(cy)}" rx="{f(7*s)}" ry="{f(10*s)}" fill="{OL}"/>'
            out += f'<circle cx="{f(cx+dx-2*s)}" cy="{f(cy-4*s)}" r="{f(2.8*s)}" fill="#FFFFFF"/>'
    return out
def cheeks(cx, cy, dx, s=1.0, op=0.75):
    return ''.join(f'<ellipse cx="{f(cx+d)}" cy="{f(cy)}" rx="{f(9*s)}" ry="{f(6*s)}" fill="#FF8FB8" fill-opacity="{op}"/>' for d in (-dx, dx))
def smile(cx, cy, s=1.0):
    return f'<path d="M{f(cx-11*s)} {f(cy)} Q{f(cx)} {f(cy+12*s)} {f(cx+11*s)} {f(cy)}" fill="none" {st(4*s)}/>'
def arm(points, fill, w=26):
    p = ' '.join(f'{f(x)},{f(y)}' for x, y in points)
    return (f'<polyline points="{p}" fill="none" stroke="{OL}" stroke-width="{w+11}" stroke-linejoin="round" stroke-linecap="round"/>'
            f'<polyline points="{p}" fill="none" stroke="{fill}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"/>')
def heart(cx, cy, s, fill='#FF6FA5'):
    return (f'<path d="M{f(cx)} {f(cy+14*s)} C{f(cx-22*s)} {f(cy)} {f(cx-16*s)} {f(cy-16*s)} {f(cx)} {f(cy-6*s)} '
            f'C{f(cx+16*s)} {f(cy-16*s)} {f(cx+22*s)} {f(cy)} {f(cx)} {f(cy+14*s)} Z" fill="{fill}" {st(4)}/>'
            f'<ellipse cx="{f(cx-7*s)}" cy="{f(cy-6*s)}" rx="{f(4*s)}" ry="{f(2.5*s)}" fill="#FFFFFF" fill-opacity="0.6" transform="rotate(-30 {f(cx-7*s)} {f(cy-6*s)})"/>')

# ---------------------------------------------------------------- the bear (char3)
BEAR = '#C98B55'; BEAR_D = '#A86B3C'
def bear(yum):
    b = ''
    # feet
    for x in (95, 165):
        b += f'<ellipse cx="{x}" cy="346" rx="32" ry="13" fill="{BEAR_D}" {st(5)}/>'
    # body
    b += f'<path d="M78 176 Q130 160 182 176 Q222 250 212 318 Q208 346 176 348 L84 348 Q52 346 48 318 Q38 250 78 176 Z" fill="{BEAR}" {st(6)}/>'
    b += '<ellipse cx="130" cy="272" rx="54" ry="62" fill="#FFF4E0"/>'
    b += f'<path d="M190 200 Q214 262 204 320 Q198 340 176 342 Q200 300 190 200 Z" fill="{OL}" fill-opacity="0.14"/>'
    # arms held out for the cake, or patting the tummy after it
    if yum:
        b += arm([(70, 206), (62, 262), (100, 282)], BEAR)
        b += arm([(190, 206), (198, 262), (160, 282)], BEAR)
        b += f'<circle cx="104" cy="282" r="16" fill="{BEAR_D}" {st(5)}/><circle cx="156" cy="282" r="16" fill="{BEAR_D}" {st(5)}/>'
    else:
        b += arm([(70, 206), (40, 196), (26, 164)], BEAR)
        b += arm([(190, 206), (220, 196), (234, 164)], BEAR)
        b += f'<circle cx="24" cy="156" r="17" fill="{BEAR_D}" {st(5)}/><circle cx="236" cy="156" r="17" fill="{BEAR_D}" {st(5)}/>'
    # bow tie
    b += f'<path d="M130 184 L100 170 Q92 184 100 198 Z" fill="#FF6FA5" {st(5)}/><path d="M130 184 L160 170 Q168 184 160 198 Z" fill="#FF6FA5" {st(5)}/>'
    b += f'<circle cx="130" cy="184" r="9" fill="#E8457F" {st(4)}/>'
    # ears, then the head over them
    for x in (66, 194):
        b += f'<circle cx="{x}" cy="44" r="27" fill="{BEAR}" {st(6)}/><circle cx="{x}" cy="46" r="14" fill="#FFB3D1"/>'
    b += f'<circle cx="130" cy="98" r="78" fill="{BEAR}" {st(6)}/>'
    b += f'<path d="M188 60 Q214 104 190 150 Q170 172 136 176 Q188 140 188 60 Z" fill="{OL}" fill-opacity="0.12"/>'
    b += '<ellipse cx="98" cy="50" rx="30" ry="14" fill="#FFFFFF" fill-opacity="0.4" transform="rotate(-20 98 50)"/>'
    # muzzle, eyes, cheeks, nose, mouth
    b += f'<ellipse cx="130" cy="128" rx="42" ry="32" fill="#FFF4E0" {st(5)}/>'
    b += eyes(130, 84, 1.0, happy=yum)
    b += cheeks(130, 108, 52, 1.1, 0.9 if yum else 0.75)
    b += f'<ellipse cx="130" cy="110" rx="13" ry="9" fill="{OL}"/><ellipse cx="126" cy="107" rx="4" ry="2.5" fill="#FFFFFF" fill-opacity="0.7"/>'
    if yum:
        b += f'<path d="M112 128 Q130 146 148 128" fill="none" {st(5)}/>'
        b += f'<path d="M140 136 Q150 148 158 136" fill="#FF8FB8" {st(4)}/>'
        b += heart(218, 30, 0.9)
    else:
        b += f'<path d="M110 126 Q130 124 150 126 Q150 160 130 160 Q110 160 110 126 Z" fill="#8E2F45" {st(5)}/>'
        b += '<ellipse cx="130" cy="150" rx="12" ry="7" fill="#FF8FB8"/>'
    return b
svg('char3', 260, 360, bear(False))
svg('char3_yum', 260, 360, bear(True))

# ---------------------------------------------------------------- the bunny (char2)
BUN = '#FFFDF7'; DRESS = '#B39DFF'; DRESS_D = '#7E5BD6'
def bunny(yum):
    b = ''
    for x in (92, 148):
        b += f'<ellipse cx="{x}" cy="388" rx="30" ry="10" fill="{BUN}" {st(5)}/>'
    # dress
    b += f'<path d="M84 224 Q120 214 156 224 Q200 300 204 368 Q206 386 184 386 L56 386 Q34 386 36 368 Q40 300 84 224 Z" fill="{DRESS}" {st(6)}/>'
    for x, y in ((80, 300), (120, 280), (160, 302), (100, 348), (142, 344), (66, 360), (176, 362), (122, 322)):
        b += f'<circle cx="{x}" cy="{y}" r="7" fill="#FFFFFF" fill-opacity="0.85"/>'
    b += f'<path d="M170 250 Q198 310 196 366 Q194 380 180 380 Q192 320 170 250 Z" fill="{OL}" fill-opacity="0.14"/>'
    b += f'<path d="M88 226 Q120 246 152 226" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round"/>'
    if yum:
        b += arm([(82, 250), (70, 296), (104, 318)], BUN, 24)
        b += arm([(158, 250), (170, 296), (136, 318)], BUN, 24)
        b += f'<circle cx="106" cy="318" r="14" fill="{BUN}" {st(5)}/><circle cx="134" cy="318" r="14" fill="{BUN}" {st(5)}/>'
    else:
        b += arm([(82, 250), (50, 240), (34, 208)], BUN, 24)
        b += arm([(158, 250), (190, 240), (206, 208)], BUN, 24)
        b += f'<circle cx="32" cy="200" r="15" fill="{BUN}" {st(5)}/><circle cx="208" cy="200" r="15" fill="{BUN}" {st(5)}/>'
    # ears, a flower, the head
    for x, r in ((90, -10), (150, 10)):
        b += f'<ellipse cx="{x}" cy="70" rx="25" ry="62" fill="{BUN}" {st(6)} transform="rotate({r} {x} 130)"/>'
        b += f'<ellipse cx="{x}" cy="76" rx="11" ry="44" fill="#FFB3D1" transform="rotate({r} {x} 130)"/>'
    b += f'<circle cx="120" cy="168" r="68" fill="{BUN}" {st(6)}/>'
    b += f'<path d="M172 130 Q196 170 174 212 Q156 232 126 236 Q172 204 172 130 Z" fill="{OL}" fill-opacity="0.1"/>'
    b += '<ellipse cx="92" cy="128" rx="24" ry="11" fill="#FFFFFF" fill-opacity="0.5" transform="rotate(-20 92 128)"/>'
    for i in range(5):
        a = math.radians(90 + i * 72)
        b += f'<circle cx="{f(172 + 12*math.cos(a))}" cy="{f(112 - 12*math.sin(a))}" r="9" fill="#FFD84D" {st(4)}/>'
    b += f'<circle cx="172" cy="112" r="7" fill="#FF9F43" {st(3)}/>'
    b += eyes(120, 158, 1.0, happy=yum)
    b += cheeks(120, 182, 46, 1.0, 0.9 if yum else 0.75)
    b += f'<path d="M113 178 L127 178 Q120 188 113 178 Z" fill="#FF6FA5" {st(3)}/>'
    if yum:
        b += f'<path d="M106 194 Q120 208 134 194" fill="none" {st(5)}/>'
        b += f'<rect x="114" y="196" width="12" height="9" rx="3" fill="#FFFFFF" {st(3)}/>'
        b += f'<path d="M128 200 Q136 212 142 200" fill="#FF8FB8" {st(3)}/>'
        b += heart(204, 150, 0.85)
    else:
        b += f'<path d="M104 190 Q120 188 136 190 Q136 220 120 220 Q104 220 104 190 Z" fill="#8E2F45" {st(5)}/>'
        b += f'<rect x="113" y="189" width="14" height="10" rx="2" fill="#FFFFFF" {st(3)}/>'
        b += '<ellipse cx="120" cy="212" rx="10" ry="5" fill="#FF8FB8"/>'
    return b
svg('char2', 240, 400, bunny(False))
svg('char2_yum', 240, 400, bunny(True))

# ---------------------------------------------------------------- the two cakes
def cake(name, sponge, sponge_d, icing, top):
    b = f'<ellipse cx="70" cy="118" rx="64" ry="10" fill="#FFFDF7" {st(5)}/>'
    b += f'<rect x="16" y="50" width="108" height="66" rx="16" fill="{sponge}" {st(6)}/>'
    b += f'<path d="M104 56 Q120 58 120 76 L120 102 Q120 112 108 112 Q114 90 104 56 Z" fill="{OL}" fill-opacity="0.15"/>'
    # icing with drips
    b += (f'<path d="M16 66 Q16 46 36 46 L104 46 Q124 46 124 66 L124 72 Q118 84 112 72 Q106 64 100 74 Q96 90 88 76 '
          f'Q82 66 74 74 Q68 82 60 72 Q54 64 46 78 Q40 92 34 74 Q28 64 22 74 Q16 80 16 70 Z" fill="{icing}" {st(5)}/>')
    b += '<ellipse cx="44" cy="54" rx="16" ry="5" fill="#FFFFFF" fill-opacity="0.5" transform="rotate(-10 44 54)"/>'
    b += eyes(70, 88, 0.75)
    b += cheeks(70, 98, 30, 0.8)
    b += smile(70, 98, 0.75)
    b += top
    svg(name, 140, 130, b)
cherry = (f'<path d="M72 30 Q74 14 88 8" fill="none" {st(4)}/><circle cx="70" cy="32" r="13" fill="#E8334F" {st(4)}/>'
          '<circle cx="65" cy="27" r="4" fill="#FFFFFF" fill-opacity="0.7"/>')
straw = (f'<path d="M56 40 Q70 4 84 40 Q70 48 56 40 Z" fill="#E8334F" {st(4)}/>'
         f'<path d="M60 16 L70 22 L80 16 L76 10 L70 14 L64 10 Z" fill="#6BCB4F" {st(3)}/>'
         + ''.join(f'<circle cx="{x}" cy="{y}" r="1.8" fill="#FFEC9E"/>' for x, y in ((64, 32), (72, 28), (78, 34), (68, 38))))
sprinkles = ''.join(f'<rect x="{x}" y="{y}" width="10" height="4" rx="2" fill="{c}" transform="rotate({r} {x+5} {y+2})"/>'
                    for x, y, c, r in ((30, 52, '#FFD84D', 30), (92, 54, '#7FD3FF', -25), (104, 60, '#5FD3B3', 40)))
cake('cake1', '#FFB3D1', '#FF6FA5', '#FF6FA5', sprinkles + cherry)
cake('cake2', '#9C6440', '#7A4A2E', '#FFFDF7', straw)

# ---------------------------------------------------------------- table
def table():
    b = f'<rect x="10" y="14" width="480" height="34" rx="16" fill="#E8B77A" {st(6)}/>'
    b += f'<path d="M16 40 L484 40 L480 170 Q466 186 450 170 Q436 154 420 170 Q404 186 388 170 Q372 154 356 170 Q340 186 324 170 Q308 154 292 170 Q276 186 260 170 Q244 154 228 170 Q212 186 196 170 Q180 154 164 170 Q148 186 132 170 Q116 154 100 170 Q84 186 68 170 Q52 154 36 170 Q22 184 20 168 Z" fill="#FF6FA5" {st(6)}/>'
    for i in range(14):
        x = 36 + i * 33
        for j, y in enumerate((70, 112, 150)):
            xx = x + (16 if j % 2 else 0)
            if xx < 470:
                b += f'<circle cx="{xx}" cy="{y}" r="7" fill="#FFFFFF" fill-opacity="0.9"/>'
    b += f'<path d="M16 40 L484 40 L484 56 L16 56 Z" fill="{OL}" fill-opacity="0.14"/>'
    b += '<rect x="40" y="20" width="300" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.45"/>'
    svg('table', 500, 190, b)
table()

# ---------------------------------------------------------------- balloons
def balloons(name, colours):
    b = ''
    spots = [(50, 74, -8), (130, 64, 8), (90, 120, 0)]
    for (x, y, r), c in zip(spots, colours):
        b += f'<path d="M{x} {y+50} Q{(x+90)/2+ (r)} {(y+300)/2} 90 300" fill="none" stroke="{OL}" stroke-width="3" stroke-linecap="round"/>'
    for (x, y, r), (c, d) in zip(spots, colours):
        b += f'<path d="M{x-6} {y+58} L{x+6} {y+58} L{x} {y+48} Z" fill="{d}" {st(4)}/>'
        b += f'<ellipse cx="{x}" cy="{y}" rx="40" ry="50" fill="{c}" {st(5)} transform="rotate({r} {x} {y})"/>'
        b += f'<path d="M{x+24} {y-20} Q{x+36} {y+10} {x+18} {y+38} Q{x+34} {y+10} {x+24} {y-20} Z" fill="{OL}" fill-opacity="0.12"/>'
        b += f'<ellipse cx="{x-14}" cy="{y-22}" rx="12" ry="18" fill="#FFFFFF" fill-opacity="0.45" transform="rotate(-25 {x-14} {y-22})"/>'
    b += f'<circle cx="90" cy="302" r="6" fill="#FFFDF7" {st(3)}/>'
    svg(name, 180, 320, b)
balloons('balloons_left', [('#FF6FA5', '#E8457F'), ('#FFD84D', '#F5B731'), ('#7FD3FF', '#3A9BDC')])
balloons('balloons_right', [('#5FD3B3', '#2BB39A'), ('#B39DFF', '#7E5BD6'), ('#FF9F43', '#E8912A')])

# ---------------------------------------------------------------- the three buttons, sized for one row
src = os.path.join(ROOT, 'assets', 'sprites', 'ui')
for name in ('btn_replay', 'btn_home', 'btn_rate'):
    t = open(os.path.join(src, name + '.svg')).read()
    w = int(re.search(r'width="(\d+)"', t).group(1))
    inner = t[t.index('>', t.index('<svg')) + 1:t.rindex('</svg>')].strip()
    inner = inner.replace(f'id="{name}_', f'id="final_{name}_').replace(f'url(#{name}_', f'url(#final_{name}_')
    defs = re.search(r'<defs>(.*?)</defs>', inner, re.S).group(1)
    inner = re.sub(r'<defs>.*?</defs>', '', inner, flags=re.S).strip()
    s = 140 / w
    svg(name, 140, 140, f'<g transform="scale({s:.4f})">{inner}</g>', defs)

# ---------------------------------------------------------------- background
random.seed(20)
def bg():
    W, H = 1920, 1080
    defs = ('<linearGradient id="final_bg_sky" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#7FD3FF"/>'
            '<stop offset="1" stop-color="#D8F3FF"/></linearGradient>'
            '<radialGradient id="final_bg_glow" cx="50%" cy="50%" r="50%"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.75"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>'
            '<linearGradient id="final_bg_grass" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#8ADB6A"/>'
            '<stop offset="1" stop-color="#5BBE45"/></linearGradient>')
    b = f'<rect x="0" y="0" width="{W}" height="{H}" fill="url(#final_bg_sky)"/>'
    # sunburst behind the buttons
    cx, cy = 960, 410
    for i in range(24):
        if i % 2: continue
        a0, a1 = math.radians(i * 15), math.radians(i * 15 + 15)
        R = 1300
        b += (f'<polygon points="{cx},{cy} {f(cx + R*math.cos(a0))},{f(cy + R*math.sin(a0))} {f(cx + R*math.cos(a1))},{f(cy + R*math.sin(a1))}" '
              f'fill="#FFFFFF" fill-opacity="0.16"/>')
    b += f'<circle cx="{cx}" cy="{cy}" r="420" fill="url(#final_bg_glow)"/>'
    # clouds
    def cloud(x, y, s):
        parts = [(0, 0, 60), (55, -20, 50), (105, 5, 45), (-50, 10, 40)]
        out = ''
        for dx, dy, r in parts:
            out += f'<circle cx="{f(x+dx*s)}" cy="{f(y+dy*s)}" r="{f(r*s)}" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="5"/>'
        for dx, dy, r in parts:
            out += f'<circle cx="{f(x+dx*s)}" cy="{f(y+dy*s)}" r="{f(r*s-3)}" fill="#FFFFFF"/>'
        out += f'<rect x="{f(x-50*s)}" y="{f(y+10*s)}" width="{f(155*s)}" height="{f(40*s)}" fill="#FFFFFF"/>'
        out += f'<path d="M{f(x-88*s)} {f(y+50*s)} L{f(x+148*s)} {f(y+50*s)}" stroke="#9FC9E6" stroke-width="5" stroke-linecap="round"/>'
        return out
    b += cloud(230, 250, 0.9) + cloud(1700, 220, 1.0) + cloud(520, 470, 0.55) + cloud(1420, 480, 0.6)
    # hills and the market far away
    b += f'<path d="M0 600 Q300 470 640 580 Q960 500 1280 580 Q1620 470 1920 590 L1920 1080 L0 1080 Z" fill="#A6EC8C" {st(6)}/>'
    def stall(x, y, s):
        out = f'<rect x="{f(x-90*s)}" y="{f(y)}" width="{f(180*s)}" height="{f(90*s)}" rx="8" fill="#E8B77A" {st(5)}/>'
        out += f'<rect x="{f(x-70*s)}" y="{f(y+14*s)}" width="{f(140*s)}" height="{f(40*s)}" rx="6" fill="#FFF4E0" {st(4)}/>'
        for i, c in enumerate(('#FF6FA5', '#FFB3D1', '#5FD3B3', '#FFD84D')):
            out += f'<circle cx="{f(x-48*s + i*32*s)}" cy="{f(y+36*s)}" r="{f(11*s)}" fill="{c}" {st(3)}/>'
        n = 6
        for i in range(n):
            x0 = x - 110*s + i * 220*s / n
            c = '#FF6FA5' if i % 2 == 0 else '#FFFDF7'
            out += (f'<path d="M{f(x0)} {f(y-46*s)} L{f(x0 + 220*s/n)} {f(y-46*s)} L{f(x0 + 220*s/n)} {f(y)} '
                    f'Q{f(x0 + 110*s/n)} {f(y+22*s)} {f(x0)} {f(y)} Z" fill="{c}" {st(4)}/>')
        out += f'<rect x="{f(x-114*s)}" y="{f(y-58*s)}" width="{f(228*s)}" height="{f(16*s)}" rx="8" fill="#E8457F" {st(4)}/>'
        return out
    b += stall(290, 520, 0.75) + stall(1630, 520, 0.75)
    # the delivery truck, parked by the far stall
    tx, ty = 1770, 560
    b += f'<rect x="{tx-70}" y="{ty-50}" width="100" height="66" rx="10" fill="#FFFDF7" {st(5)}/>'
    b += f'<path d="M{tx+30} {ty-36} L{tx+62} {ty-36} Q{tx+80} {ty-34} {tx+84} {ty-10} L{tx+84} {ty+16} L{tx+30} {ty+16} Z" fill="#7FD3FF" {st(5)}/>'
    b += f'<rect x="{tx+44}" y="{ty-28}" width="26" height="18" rx="4" fill="#C4EDFF" {st(3)}/>'
    b += heart(tx - 20, ty - 18, 0.9)
    for wx in (tx - 40, tx + 56):
        b += f'<circle cx="{wx}" cy="{ty+18}" r="15" fill="#5A4A52" {st(4)}/><circle cx="{wx}" cy="{ty+18}" r="6" fill="#FFD84D"/>'
    # the meadow
    b += f'<path d="M0 700 Q480 640 960 680 Q1440 720 1920 660 L1920 1080 L0 1080 Z" fill="url(#final_bg_grass)" {st(6)}/>'
    b += '<ellipse cx="960" cy="900" rx="720" ry="120" fill="#FFFFFF" fill-opacity="0.12"/>'
    def flower(x, y, c, s=1.0):
        out = ''
        for i in range(5):
            a = math.radians(90 + i * 72)
            out += f'<circle cx="{f(x + 9*s*math.cos(a))}" cy="{f(y - 9*s*math.sin(a))}" r="{f(7*s)}" fill="{c}" {st(3)}/>'
        return out + f'<circle cx="{x}" cy="{y}" r="{f(5*s)}" fill="#FFD84D" {st(2.5)}/>'
    spots = [(120, 760), (260, 980), (430, 820), (120, 1030), (560, 1010), (1360, 1000), (1500, 820), (1660, 990), (1810, 780), (1830, 1020),
             (700, 760), (1220, 770), (880, 1040), (1060, 1040)]
    cols = ['#FFFDF7', '#FF6FA5', '#B39DFF', '#FF9F43', '#7FD3FF']
    for i, (x, y) in enumerate(spots):
        b += f'<path d="M{x} {y+6} L{x} {y+26}" stroke="#3FA34D" stroke-width="4" stroke-linecap="round"/>'
        b += flower(x, y, cols[i % len(cols)], 1.0 if y > 900 else 0.8)
    for x, y in ((330, 900), (1600, 900), (80, 880), (1880, 900), (760, 880), (1150, 880)):
        b += f'<path d="M{x-14} {y} Q{x-10} {y-22} {x-4} {y-4} Q{x} {y-28} {x+4} {y-4} Q{x+10} {y-22} {x+14} {y}" fill="none" stroke="#3FA34D" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>'
    # bunting across the top
    def bunting(x0, y0, x1, y1, sag, n):
        c = ['#FF6FA5', '#FFD84D', '#5FD3B3', '#7FD3FF', '#B39DFF', '#FF9F43']
        mx, my = (x0 + x1) / 2, max(y0, y1) + sag
        out = f'<path d="M{x0} {y0} Q{mx} {my*2 - (y0+y1)/2} {x1} {y1}" fill="none" stroke="{OL}" stroke-width="4"/>'
        def pt(t):
            cx2, cy2 = mx, my * 2 - (y0 + y1) / 2
            return ((1-t)**2*x0 + 2*(1-t)*t*cx2 + t*t*x1, (1-t)**2*y0 + 2*(1-t)*t*cy2 + t*t*y1)
        for i in range(n):
            ta, tb = (i + 0.15) / n, (i + 0.85) / n
            (ax, ay), (bx, by) = pt(ta), pt(tb)
            mxp, myp = pt((ta + tb) / 2)
            out += f'<polygon points="{f(ax)},{f(ay)} {f(bx)},{f(by)} {f(mxp)},{f(myp+58)}" fill="{c[i % len(c)]}" {st(4)}/>'
        return out
    b += bunting(-20, 40, 1940, 40, 130, 26)
    # confetti in the sky, clear of the buttons and the heading
    pal = ['#FF6FA5', '#FFD84D', '#5FD3B3', '#B39DFF', '#FF9F43', '#7FD3FF', '#FFFFFF']
    n = 0
    while n < 46:
        x, y = random.uniform(60, 1860), random.uniform(150, 420)
        if 560 < x < 1360: continue
        b += (f'<rect x="{f(x)}" y="{f(y)}" width="14" height="22" rx="4" fill="{random.choice(pal)}" stroke="{OL}" stroke-width="3" '
              f'transform="rotate({random.randint(0, 180)} {f(x+7)} {f(y+11)})"/>')
        n += 1
    svg('final_bg', W, H, b, defs)
bg()
