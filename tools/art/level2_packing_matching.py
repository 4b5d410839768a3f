#!/usr/bin/env python3
"""Makes the pictures of the packing scene (s99_) and the cake-matching game
(m1_) in assets/sprites/level2/: the packing room, the cake box in two halves
(back and front, so cakes sit inside it), four layer cakes, the cake stand and
the hatches; the playroom, four small cakes and four targets that differ by
shape as well as colour, the belt tile, rails, hood, machine and the bar.

Run from the repository root: python3 tools/art/level2_packing_matching.py
Style: docs/art-style.md (100 px = 1 world unit, outline #4A2E3A)."""
import math, os, random
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
D = os.path.join(ROOT, "assets", "sprites", "level2")

# ---------------------------------------------------------------- helpers
OUT = "#4A2E3A"
P = dict(cream="#FFF4E0", paper="#FFFDF7", straw="#FF6FA5", rasp="#E8457F", gum="#FFB3D1",
         mint="#5FD3B3", teal="#2BB39A", sky="#7FD3FF", ocean="#3A9BDC", lemon="#FFD84D",
         honey="#F5B731", orange="#FF9F43", leaf="#6BCB4F", grass="#3FA34D", lav="#B39DFF",
         grape="#7E5BD6", cocoa="#7A4A2E", biscuit="#E8B77A", white="#FFFFFF", cherry="#E8334F")

def st(w):
    return f'stroke="{OUT}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'

def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}\n</svg>\n'

def face(cx, cy, s=1.0, cheeks=True):
    ex = 22 * s
    out = []
    for sx in (-1, 1):
        x = cx + sx * ex
        out.append(f'<ellipse cx="{x:.1f}" cy="{cy:.1f}" rx="{7*s:.1f}" ry="{10*s:.1f}" fill="{OUT}"/>')
        out.append(f'<circle cx="{x-2.4*s:.1f}" cy="{cy-3.6*s:.1f}" r="{2.6*s:.1f}" fill="#FFFFFF"/>')
        if cheeks:
            out.append(f'<ellipse cx="{x+sx*9*s:.1f}" cy="{cy+13*s:.1f}" rx="{8*s:.1f}" ry="{5*s:.1f}" fill="#FF8FB8" opacity="0.75"/>')
    out.append(f'<path d="M{cx-10*s:.1f} {cy+12*s:.1f} Q{cx:.1f} {cy+22*s:.1f} {cx+10*s:.1f} {cy+12*s:.1f}" fill="none" stroke="{OUT}" stroke-width="{max(2.5, 4*s):.1f}" stroke-linecap="round"/>')
    return "\n".join(out)

def hl(cx, cy, rx, ry, op=0.45, rot=-20):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#FFFFFF" fill-opacity="{op}" transform="rotate({rot} {cx} {cy})"/>'

def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r*math.cos(a):.1f},{cy + r*math.sin(a):.1f}")
    return " ".join(pts)

def heart_path(cx, cy, s):
    # a heart about 2s wide, centred near (cx, cy)
    return (f"M{cx:.1f} {cy+0.95*s:.1f} C{cx-0.2*s:.1f} {cy+0.75*s:.1f} {cx-1.0*s:.1f} {cy+0.25*s:.1f} {cx-1.0*s:.1f} {cy-0.3*s:.1f} "
            f"C{cx-1.0*s:.1f} {cy-0.8*s:.1f} {cx-0.45*s:.1f} {cy-1.0*s:.1f} {cx:.1f} {cy-0.55*s:.1f} "
            f"C{cx+0.45*s:.1f} {cy-1.0*s:.1f} {cx+1.0*s:.1f} {cy-0.8*s:.1f} {cx+1.0*s:.1f} {cy-0.3*s:.1f} "
            f"C{cx+1.0*s:.1f} {cy+0.25*s:.1f} {cx+0.2*s:.1f} {cy+0.75*s:.1f} {cx:.1f} {cy+0.95*s:.1f} Z")

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)

# ================================================================ packing
# ---------------------------------------------------------------- cakes 190 x 170
def cake(name, frost, frost_hi, frost_dk, spr):
    W, H = 190, 170
    b = []
    # sponge with a cream filling
    b.append(f'<rect x="18" y="74" width="154" height="90" rx="20" fill="#F2C58E" {st(5)}/>')
    b.append(f'<path d="M21 150 L169 150" stroke="{P["cream"]}" stroke-width="9" stroke-linecap="round"/>')
    b.append(f'<path d="M21 150 L169 150" stroke="{OUT}" stroke-width="2" stroke-opacity="0.18"/>')
    b.append(f'<path d="M150 80 Q166 80 166 100 L166 146 Q166 158 152 158 L120 158 Q156 140 150 80 Z" fill="{OUT}" fill-opacity="0.12"/>')
    # frosting dome with drips
    drips = [(170, 150, 104), (140, 122, 96), (112, 90, 108), (80, 62, 98), (52, 32, 106)]
    d = "M14 86 Q14 40 95 38 Q176 40 176 86"
    for (x0, x1, y) in drips:
        d += f" L{x0} 86 C{x0} {y} {x1} {y} {x1} 86"
    d += " L14 86 Z"
    b.append(f'<path d="{d}" fill="{frost}" {st(5)}/>')
    b.append(f'<path d="M26 70 Q30 50 70 46" fill="none" stroke="{frost_hi}" stroke-width="9" stroke-linecap="round"/>')
    b.append(f'<path d="M160 62 Q166 76 164 86 L150 90 Q160 78 150 56 Z" fill="{frost_dk}" fill-opacity="0.35"/>')
    # sprinkles
    import random
    rnd = random.Random(name)
    spots = [(44, 66), (62, 56), (84, 62), (108, 56), (128, 64), (146, 72), (56, 76), (100, 74), (124, 80), (76, 80), (150, 58), (36, 78)]
    for i, (x, y) in enumerate(spots):
        c = spr[i % len(spr)]
        a = rnd.randint(-70, 70)
        b.append(f'<rect x="{x-6}" y="{y-2.5}" width="12" height="5" rx="2.5" fill="{c}" stroke="{OUT}" stroke-width="1.5" transform="rotate({a} {x} {y})"/>')
    # cherry
    b.append(f'<path d="M97 24 Q100 10 114 6" fill="none" stroke="{OUT}" stroke-width="7" stroke-linecap="round"/>')
    b.append(f'<path d="M97 24 Q100 10 114 6" fill="none" stroke="{P["leaf"]}" stroke-width="3" stroke-linecap="round"/>')
    b.append(f'<circle cx="95" cy="32" r="14" fill="{P["cherry"]}" {st(4)}/>')
    b.append(hl(90, 27, 5, 3.5, 0.7))
    # face on the sponge
    b.append(face(95, 122, 0.8))
    b.append(hl(40, 92, 9, 5, 0.35))
    write(f"{D}/{name}.svg", svg(W, H, "\n".join(b)))

cake("s99_cake_pink", P["straw"], "#FF9CC4", P["rasp"], [P["white"], P["lemon"], P["sky"], P["leaf"]])
cake("s99_cake_lavender", P["lav"], "#D6CAFF", P["grape"], [P["white"], P["lemon"], P["straw"], P["mint"]])
cake("s99_cake_mint", P["mint"], "#A8EBD9", P["teal"], [P["white"], P["straw"], P["lemon"], P["lav"]])
cake("s99_cake_lemon", P["lemon"], "#FFEC9E", P["honey"], [P["straw"], P["sky"], P["white"], P["leaf"]])

# ---------------------------------------------------------------- box 390 x 330, centre = box position
# rel (x, y) in units -> px (195 + 100x, 165 - 100y). Floor rel -1.6 (px 325).
def box_back():
    b = []
    # the lid, open and leaning back
    b.append(f'<path d="M44 196 L60 20 Q62 10 72 10 L318 10 Q328 10 330 20 L346 196 Z" fill="{P["straw"]}" {st(6)}/>')
    for (x, y) in [(92, 40), (150, 34), (240, 34), (298, 40), (80, 100), (310, 100), (96, 160), (294, 160), (150, 176), (240, 176)]:
        b.append(f'<circle cx="{x}" cy="{y}" r="9" fill="{P["paper"]}" fill-opacity="0.8"/>')
    # cupcake logo on the lid
    b.append(f'<circle cx="195" cy="102" r="58" fill="{P["paper"]}" {st(5)}/>')
    b.append(f'<path d="M160 112 L230 112 L220 150 L170 150 Z" fill="{P["mint"]}" {st(4)}/>')
    for x in (180, 195, 210):
        b.append(f'<line x1="{x}" y1="116" x2="{x - (x-195)*0.25:.0f}" y2="146" stroke="{OUT}" stroke-width="3" stroke-opacity="0.35"/>')
    b.append(f'<path d="M156 114 Q150 92 172 88 Q176 68 195 70 Q214 68 218 88 Q240 92 234 114 Z" fill="{P["gum"]}" {st(4)}/>')
    b.append(f'<circle cx="195" cy="66" r="9" fill="{P["cherry"]}" {st(3.5)}/>')
    b.append(hl(172, 94, 9, 5, 0.5))
    b.append(f'<path d="M320 24 L336 190 L310 190 Q324 120 306 24 Z" fill="{OUT}" fill-opacity="0.12"/>')
    b.append(hl(86, 50, 8, 22, 0.35, 10))
    # inside of the box: back wall and floor
    b.append(f'<rect x="14" y="190" width="362" height="136" rx="10" fill="#F8E3CC" {st(6)}/>')
    b.append(f'<rect x="17" y="194" width="356" height="26" fill="{OUT}" fill-opacity="0.10"/>')
    b.append(f'<path d="M20 300 L370 300 L370 320 L20 320 Z" fill="{OUT}" fill-opacity="0.08"/>')
    return svg(390, 330, "\n".join(b))

def box_front():
    b = []
    # front wall with a clear window onto the cakes
    outer = "M10 214 L380 214 L380 312 Q380 326 366 326 L24 326 Q10 326 10 312 Z"
    win = "M40 230 L350 230 Q356 230 356 236 L356 300 Q356 306 350 306 L40 306 Q34 306 34 300 L34 236 Q34 230 40 230 Z"
    # the wall is drawn as four strips round the window (no clipping in the renderer)
    b.append(f'<path d="M10 214 L380 214 L380 230 L10 230 Z" fill="{P["straw"]}"/>')
    b.append(f'<path d="M10 306 L380 306 L380 312 Q380 326 366 326 L24 326 Q10 326 10 312 Z" fill="{P["straw"]}"/>')
    b.append(f'<rect x="10" y="229" width="25" height="78" fill="{P["straw"]}"/>')
    b.append(f'<rect x="355" y="229" width="25" height="78" fill="{P["straw"]}"/>')
    # the clear film: a faint sky tint and two shine stripes
    b.append(f'<path d="{win}" fill="#C4EDFF" fill-opacity="0.22"/>')
    b.append(f'<path d="M70 300 L110 236 L134 236 L94 300 Z" fill="#FFFFFF" fill-opacity="0.35"/>')
    b.append(f'<path d="M118 300 L158 236 L168 236 L128 300 Z" fill="#FFFFFF" fill-opacity="0.3"/>')
    b.append(f'<path d="M262 300 L302 236 L318 236 L278 300 Z" fill="#FFFFFF" fill-opacity="0.25"/>')
    b.append(f'<path d="{win}" fill="none" {st(4)}/>')
    # folded top edge and the outline
    b.append(f'<rect x="12" y="214" width="366" height="8" fill="{P["paper"]}" fill-opacity="0.7"/>')
    b.append(f'<path d="M366 232 L366 316 L30 316 L30 312 L358 312 L358 232 Z" fill="{OUT}" fill-opacity="0.12"/>')
    b.append(f'<path d="{outer}" fill="none" {st(6)}/>')
    # a heart sticker on the corner and a ribbon bow in the middle of the top edge
    b.append(f'<path d="{heart_path(46, 222, 16)}" fill="{P["lemon"]}" {st(3.5)}/>')
    b.append(f'<path d="M195 216 Q168 196 160 206 Q154 222 195 222 Z" fill="{P["lemon"]}" {st(4)}/>')
    b.append(f'<path d="M195 216 Q222 196 230 206 Q236 222 195 222 Z" fill="{P["lemon"]}" {st(4)}/>')
    b.append(f'<path d="M189 220 L180 240 L190 236 L195 244 L200 236 L210 240 L201 220 Z" fill="{P["honey"]}" {st(3.5)}/>')
    b.append(f'<circle cx="195" cy="216" r="8" fill="{P["honey"]}" {st(3.5)}/>')
    return svg(390, 330, "\n".join(b))

write(f"{D}/s99_box_back.svg", box_back())
write(f"{D}/s99_box_front.svg", box_front())

# ---------------------------------------------------------------- cake stand 240 x 40
b = []
b.append(f'<path d="M96 20 L144 20 L150 33 L90 33 Z" fill="{P["gum"]}" {st(4)}/>')
b.append(f'<ellipse cx="120" cy="34" rx="46" ry="4" fill="{P["rasp"]}" {st(3)}/>')
b.append(f'<path d="M8 12 Q8 22 20 22 L220 22 Q232 22 232 12 Z" fill="{P["straw"]}" {st(4)}/>')
b.append(f'<ellipse cx="120" cy="12" rx="112" ry="7" fill="{P["paper"]}" {st(4)}/>')
b.append(f'<ellipse cx="70" cy="11" rx="30" ry="2.5" fill="#FFFFFF" fill-opacity="0.8"/>')
write(f"{D}/s99_stand.svg", svg(240, 40, "\n".join(b)))

# ---------------------------------------------------------------- hatch with a strip curtain 200 x 600
# Drawn for the left wall (the opening faces right); flip it for the right wall.
b = []
b.append(f'<rect x="-10" y="30" width="196" height="570" fill="#5A3A48"/>')
strips = [P["sky"], "#A8E2FF", P["sky"], "#A8E2FF", P["sky"], "#A8E2FF"]
for i, c in enumerate(strips):
    x = -6 + i * 30
    b.append(f'<rect x="{x}" y="52" width="34" height="546" rx="6" fill="{c}" {st(3)}/>')
    b.append(f'<rect x="{x+6}" y="60" width="6" height="520" rx="3" fill="#FFFFFF" fill-opacity="0.45"/>')
b.append(f'<rect x="170" y="10" width="26" height="590" rx="8" fill="{P["biscuit"]}" {st(6)}/>')
b.append(f'<rect x="176" y="18" width="6" height="570" rx="3" fill="#FFFFFF" fill-opacity="0.35"/>')
b.append(f'<rect x="-20" y="10" width="214" height="46" rx="10" fill="{P["biscuit"]}" {st(6)}/>')
b.append(f'<rect x="-10" y="18" width="190" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.4"/>')
for x in (30, 90, 150):
    b.append(f'<circle cx="{x}" cy="34" r="5" fill="{P["cocoa"]}"/>')
write(f"{D}/s99_hatch.svg", svg(200, 600, "\n".join(b)))
b = []
defs = ('<linearGradient id="s99_bg_wall" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#FFF8EA"/><stop offset="1" stop-color="#FCE8CF"/></linearGradient>'
        '<linearGradient id="s99_bg_sky" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#A6E0FF"/><stop offset="1" stop-color="#DDF4FF"/></linearGradient>'
        '<linearGradient id="s99_bg_table" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#E8B77A"/><stop offset="1" stop-color="#D9A263"/></linearGradient>')
b.append('<rect x="0" y="0" width="1920" height="840" fill="url(#s99_bg_wall)"/>')
# soft wallpaper stripes
for x in range(0, 1920, 120):
    b.append(f'<rect x="{x}" y="56" width="50" height="600" fill="{P["gum"]}" opacity="0.18"/>')
b.append('<rect x="0" y="0" width="1920" height="56" fill="#F6DCC0"/>')
b.append(f'<line x1="-10" y1="56" x2="1930" y2="56" stroke="{OUT}" stroke-width="5" opacity="0.35"/>')
# bunting under the beam
for i, x in enumerate(range(40, 1920, 110)):
    c = [P["straw"], P["lemon"], P["mint"], P["sky"], P["lav"]][i % 5]
    b.append(f'<path d="M{x} 62 L{x+90} 62 L{x+45} 122 Z" fill="{c}" {st(4)}/>')
b.append(f'<path d="M0 62 L1920 62" stroke="{OUT}" stroke-width="4"/>')
# the sign band for the word at (960, 155)
b.append(f'<rect x="730" y="112" width="460" height="96" rx="22" fill="{OUT}" opacity="0.2"/>')
b.append(f'<rect x="736" y="100" width="448" height="96" rx="22" fill="{P["straw"]}" {st(6)}/>')
b.append(f'<rect x="754" y="108" width="412" height="8" rx="4" fill="#FFFFFF" opacity="0.4"/>')
# windows
for cx in (430, 1480):
    x0, y0, w, h = cx - 160, 250, 320, 270
    b.append(f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="18" fill="url(#s99_bg_sky)" {st(6)}/>')
    b.append(f'<ellipse cx="{x0+90}" cy="{y0+80}" rx="46" ry="22" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="4"/>')
    b.append(f'<ellipse cx="{x0+124}" cy="{y0+68}" rx="34" ry="22" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="4"/>')
    b.append(f'<ellipse cx="{x0+230}" cy="{y0+150}" rx="40" ry="18" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="4"/>')
    b.append(f'<path d="M{x0+6} {y0+h-60} Q{x0+80} {y0+h-100} {x0+160} {y0+h-70} Q{x0+240} {y0+h-40} {x0+w-6} {y0+h-80} L{x0+w-6} {y0+h-6} L{x0+6} {y0+h-6} Z" fill="{P["leaf"]}" stroke="{P["grass"]}" stroke-width="4"/>')
    b.append(f'<rect x="{cx-6}" y="{y0}" width="12" height="{h}" fill="{P["mint"]}" {st(4)}/>')
    b.append(f'<rect x="{x0}" y="{y0+h/2-6}" width="{w}" height="12" fill="{P["mint"]}" {st(4)}/>')
    b.append(f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="18" fill="none" stroke="{P["mint"]}" stroke-width="14"/>')
    b.append(f'<rect x="{x0-7}" y="{y0-7}" width="{w+14}" height="{h+14}" rx="22" fill="none" {st(5)}/>')
    b.append(f'<rect x="{x0-20}" y="{y0+h+4}" width="{w+40}" height="22" rx="8" fill="{P["biscuit"]}" {st(5)}/>')
# shelf between the windows with ribbon spools and flat boxes
b.append(f'<rect x="770" y="368" width="380" height="22" rx="8" fill="{P["biscuit"]}" {st(5)}/>')
b.append(f'<path d="M800 390 L820 430 L836 390 Z" fill="{P["cocoa"]}" {st(4)}/>')
b.append(f'<path d="M1084 390 L1100 430 L1120 390 Z" fill="{P["cocoa"]}" {st(4)}/>')
for i, (x, c) in enumerate([(810, P["lemon"]), (880, P["mint"]), (950, P["lav"])]):
    b.append(f'<rect x="{x}" y="300" width="58" height="68" rx="10" fill="{c}" {st(5)}/>')
    b.append(f'<ellipse cx="{x+29}" cy="334" rx="12" ry="14" fill="{P["paper"]}" {st(4)}/>')
    b.append(f'<path d="M{x+58} 350 Q{x+70} 360 {x+64} 368" fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round"/>')
for j in range(3):
    y = 346 - j * 22
    b.append(f'<rect x="{1020 - j*4}" y="{y}" width="{116 + j*8}" height="22" rx="6" fill="{P["straw"] if j % 2 == 0 else P["gum"]}" {st(4)}/>')
# wainscot
b.append(f'<rect x="0" y="660" width="1920" height="170" fill="#D6F2E8"/>')
for x in range(85, 1920, 150):
    b.append(f'<line x1="{x}" y1="680" x2="{x}" y2="820" stroke="{P["mint"]}" stroke-width="4" opacity="0.55"/>')
b.append(f'<rect x="-10" y="652" width="1940" height="16" fill="{P["mint"]}" {st(5)}/>')
# the packing table: worktop top edge at y 830 (world -2.90)
b.append(f'<rect x="-10" y="830" width="1940" height="30" fill="{P["paper"]}" {st(5)}/>')
b.append(f'<rect x="-10" y="836" width="1940" height="5" fill="#FFFFFF" opacity="0.6"/>')
b.append(f'<rect x="-10" y="860" width="1940" height="240" fill="url(#s99_bg_table)" {st(5)}/>')
b.append(f'<rect x="-10" y="860" width="1940" height="14" fill="{OUT}" opacity="0.15"/>')
for x in range(60, 1920, 300):
    b.append(f'<rect x="{x}" y="900" width="240" height="130" rx="16" fill="#F2C58E" {st(5)}/>')
    b.append(f'<path d="{heart_path(x + 120, 962, 22)}" fill="{P["straw"]}" {st(4)}/>')
    b.append(f'<rect x="{x+12}" y="910" width="60" height="6" rx="3" fill="#FFFFFF" opacity="0.4"/>')
write(f"{D}/s99_bg.svg", svg(1920, 1080, "\n".join(b), defs))

# ================================================================ matching
FL = {
  "choco":  dict(frost=P["cocoa"], hi="#A87352", sponge="#C98C5A", shape="square", top="#5A3420", top_hi="#8A5A3A", stand=P["cocoa"], stand_hi="#A87352", badge=P["cocoa"], badge_in="#A87352"),
  "blue":   dict(frost=P["ocean"], hi=P["sky"], sponge="#F2C58E", shape="circle", top="#3B4FB8", top_hi="#6F82E0", stand=P["ocean"], stand_hi=P["sky"], badge=P["ocean"], badge_in=P["sky"]),
  "red":    dict(frost=P["straw"], hi="#FF9CC4", sponge="#F2C58E", shape="heart", top=P["cherry"], top_hi="#FF7088", stand=P["rasp"], stand_hi=P["straw"], badge=P["rasp"], badge_in=P["straw"]),
  "yellow": dict(frost=P["lemon"], hi="#FFEC9E", sponge="#F2C58E", shape="star", top=P["orange"], top_hi="#FFC58A", stand=P["honey"], stand_hi=P["lemon"], badge=P["honey"], badge_in=P["lemon"]),
}

def shape(kind, cx, cy, r, fill, sw, extra=""):
    if kind == "square":
        return f'<rect x="{cx-r}" y="{cy-r}" width="{2*r}" height="{2*r}" rx="{r*0.28:.1f}" fill="{fill}" {st(sw)} {extra}/>'
    if kind == "circle":
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {st(sw)} {extra}/>'
    if kind == "heart":
        return f'<path d="{heart_path(cx, cy + r*0.05, r*1.02)}" fill="{fill}" {st(sw)} {extra}/>'
    if kind == "star":
        return f'<polygon points="{star_pts(cx, cy + r*0.08, r*1.12, r*0.5)}" fill="{fill}" {st(sw)} {extra}/>'

def topping(kind, cx, cy, r, f):
    out = [shape(kind, cx, cy, r, f["top"], 4)]
    if kind == "square":   # a piece of chocolate bar
        out.append(f'<line x1="{cx}" y1="{cy-r+4}" x2="{cx}" y2="{cy+r-4}" stroke="{f["top_hi"]}" stroke-width="3"/>')
        out.append(f'<line x1="{cx-r+4}" y1="{cy}" x2="{cx+r-4}" y2="{cy}" stroke="{f["top_hi"]}" stroke-width="3"/>')
    if kind == "circle":   # a blueberry with its little crown
        out.append(f'<polygon points="{star_pts(cx, cy - r*0.15, r*0.42, r*0.18)}" fill="{f["top_hi"]}" stroke="{OUT}" stroke-width="2"/>')
    out.append(hl(cx - r*0.35, cy - r*0.4, r*0.28, r*0.16, 0.6))
    return "\n".join(out)

# ---------------------------------------------------------------- small cakes 120 x 110
for name, f in FL.items():
    b = []
    b.append(f'<rect x="12" y="50" width="96" height="56" rx="14" fill="{f["sponge"]}" {st(4.5)}/>')
    b.append(f'<path d="M96 54 Q104 56 104 68 L104 94 Q104 102 96 102 L78 102 Q98 90 96 54 Z" fill="{OUT}" fill-opacity="0.12"/>')
    d = "M8 58 Q8 26 60 24 Q112 26 112 58"
    for (x0, x1, y) in [(106, 92, 74), (84, 70, 68), (64, 50, 76), (42, 28, 68), (22, 14, 72)]:
        d += f" L{x0} 58 C{x0} {y} {x1} {y} {x1} 58"
    d += " L8 58 Z"
    b.append(f'<path d="{d}" fill="{f["frost"]}" {st(4.5)}/>')
    b.append(f'<path d="M18 48 Q22 34 46 30" fill="none" stroke="{f["hi"]}" stroke-width="6" stroke-linecap="round"/>')
    b.append(topping(f["shape"], 60, 21, 19, f))
    b.append(face(60, 82, 0.55))
    write(f"{D}/m1_cake_{name}.svg", svg(120, 110, "\n".join(b)))

# ---------------------------------------------------------------- targets 240 x 300: a flavour sign on a cake stand
for name, f in FL.items():
    b = []
    b.append(f'<rect x="111" y="150" width="18" height="90" rx="6" fill="{P["biscuit"]}" {st(4)}/>')
    # stand: plate top at y 234 (0.84 below the centre), foot at 270
    b.append(f'<path d="M100 242 L140 242 L151 268 L89 268 Z" fill="{f["stand"]}" {st(4)}/>')
    b.append(f'<ellipse cx="120" cy="270" rx="48" ry="7" fill="{f["stand"]}" {st(4)}/>')
    b.append(f'<path d="M30 234 Q34 249 56 249 L184 249 Q206 249 210 234 Z" fill="{f["stand"]}" {st(4.5)}/>')
    b.append(f'<ellipse cx="120" cy="234" rx="90" ry="11" fill="{f["stand_hi"]}" {st(4.5)}/>')
    b.append(f'<ellipse cx="82" cy="232" rx="26" ry="3" fill="#FFFFFF" fill-opacity="0.6"/>')
    # the sign: the flavour's shape, big, with its topping inside
    b.append(shape(f["shape"], 120, 86, 74, f["badge"], 6))
    b.append(shape(f["shape"], 120, 82, 56, f["badge_in"], 0, 'stroke-opacity="0"'))
    b.append(topping(f["shape"], 120, 84, 30, f))
    b.append(hl(90, 46, 16, 8, 0.45))
    write(f"{D}/m1_target_{name}.svg", svg(240, 300, "\n".join(b)))

# ---------------------------------------------------------------- belt tile 150 x 190 (two slats; 20 tiles = one 38-unit climb)
b = []
for i, c in enumerate([P["sky"], P["paper"]]):
    y = i * 95
    b.append(f'<rect x="0" y="{y}" width="150" height="95" fill="{c}"/>')
    b.append(f'<line x1="0" y1="{y+1.5}" x2="150" y2="{y+1.5}" stroke="{OUT}" stroke-width="3" stroke-opacity="0.45"/>')
    b.append(f'<rect x="14" y="{y+12}" width="122" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.5"/>')
    dot = P["lemon"] if i == 0 else P["gum"]
    for x in (40, 75, 110):
        b.append(f'<circle cx="{x}" cy="{y+56}" r="7" fill="{dot}" fill-opacity="0.9"/>')
write(f"{D}/m1_belt.svg", svg(150, 190, "\n".join(b)))

# ---------------------------------------------------------------- conveyor rails 230 x 820 (belt 1.5 wide between them)
b = []
for x0 in (4, 186):
    b.append(f'<rect x="{x0}" y="4" width="40" height="812" rx="14" fill="{P["paper"]}" {st(5)}/>')
    for y in range(10, 800, 60):
        b.append(f'<path d="M{x0+2} {y+30} L{x0+38} {y} L{x0+38} {y+26} L{x0+2} {y+56} Z" fill="{P["straw"]}"/>')
    b.append(f'<rect x="{x0}" y="4" width="40" height="812" rx="14" fill="none" {st(5)}/>')
    b.append(f'<rect x="{x0+8}" y="14" width="7" height="792" rx="3.5" fill="#FFFFFF" fill-opacity="0.45"/>')
write(f"{D}/m1_rails.svg", svg(230, 820, "\n".join(b)))

# ---------------------------------------------------------------- top hood 300 x 180 (its bottom edge is where cakes vanish)
b = []
b.append(f'<rect x="8" y="-20" width="284" height="170" rx="26" fill="{P["lav"]}" {st(6)}/>')
b.append(f'<rect x="20" y="-10" width="18" height="150" rx="9" fill="#FFFFFF" fill-opacity="0.3"/>')
b.append(f'<rect x="60" y="46" width="180" height="66" rx="20" fill="{P["paper"]}" {st(5)}/>')
for i, x in enumerate((96, 150, 204)):
    c = [P["lemon"], P["straw"], P["mint"]][i]
    b.append(f'<polygon points="{star_pts(x, 80, 22, 10)}" fill="{c}" {st(3.5)}/>')
# scalloped awning along the bottom edge
d = "M8 132 L292 132 L292 150"
for i in range(7):
    x1 = 292 - i * (284 / 7)
    x2 = x1 - 284 / 7
    d += f" Q{x1} 178 {(x1+x2)/2:.1f} 176 Q{x2} 178 {x2:.1f} 150"
d += " Z"
b.append(f'<path d="{d}" fill="{P["straw"]}" {st(5)}/>')
for i in range(7):
    xm = 292 - (i + 0.5) * (284 / 7)
    b.append(f'<circle cx="{xm:.1f}" cy="146" r="6" fill="{P["paper"]}" fill-opacity="0.85"/>')
write(f"{D}/m1_hood_top.svg", svg(300, 180, "\n".join(b)))

# ---------------------------------------------------------------- bottom machine 300 x 200 (its top edge is where cakes appear)
b = []
b.append(f'<rect x="8" y="14" width="284" height="200" rx="30" fill="{P["mint"]}" {st(6)}/>')
b.append(f'<path d="M262 40 Q282 40 282 70 L282 200 L240 200 Q270 150 262 40 Z" fill="{OUT}" fill-opacity="0.12"/>')
b.append(hl(56, 46, 30, 12, 0.45))
# the slot the belt comes out of
b.append(f'<rect x="64" y="4" width="172" height="26" rx="13" fill="#5A3A48" {st(5)}/>')
for i, x in enumerate((30, 270)):
    c = [P["lemon"], P["straw"]][i]
    b.append(f'<circle cx="{x}" cy="48" r="11" fill="{c}" {st(4)}/>')
    b.append(f'<circle cx="{x-3}" cy="45" r="3.5" fill="#FFFFFF" fill-opacity="0.8"/>')
b.append(face(150, 82, 1.15))
write(f"{D}/m1_hood_bottom.svg", svg(300, 200, "\n".join(b)))

# ---------------------------------------------------------------- progress bar: frame 90 x 720, fill 60 x 690, star 110 x 110
b = []
b.append(f'<rect x="6" y="6" width="78" height="708" rx="39" fill="{P["paper"]}" {st(6)}/>')
b.append(f'<rect x="14" y="14" width="62" height="692" rx="31" fill="{OUT}" fill-opacity="0.10"/>')
write(f"{D}/m1_bar_frame.svg", svg(90, 720, "\n".join(b)))
defs = ('<linearGradient id="m1_bar_fill_grad" x1="0%" y1="100%" x2="0%" y2="0%">'
        f'<stop offset="0" stop-color="{P["leaf"]}"/><stop offset="0.5" stop-color="{P["lemon"]}"/><stop offset="1" stop-color="{P["straw"]}"/></linearGradient>')
b = [f'<rect x="4" y="4" width="52" height="682" rx="26" fill="url(#m1_bar_fill_grad)"/>']
for y in range(40, 660, 43):  # one band per cake
    b.append(f'<line x1="8" y1="{y + 3}" x2="52" y2="{y + 3}" stroke="#FFFFFF" stroke-width="3" stroke-opacity="0.55"/>')
b.append(f'<rect x="12" y="14" width="9" height="662" rx="4.5" fill="#FFFFFF" fill-opacity="0.45"/>')
write(f"{D}/m1_bar_fill.svg", svg(60, 690, "\n".join(b), defs))
b = [f'<polygon points="{star_pts(55, 58, 50, 24)}" fill="{P["lemon"]}" {st(6)}/>',
     hl(40, 40, 9, 5, 0.6), face(55, 58, 0.5)]
write(f"{D}/m1_bar_star.svg", svg(110, 110, "\n".join(b)))
# world (x, y) -> px (960 + 100x, 540 - 100y)
b = []
defs = ('<linearGradient id="m1_bg_wall" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#C4EDFF"/><stop offset="1" stop-color="#EAF8FF"/></linearGradient>'
        '<linearGradient id="m1_bg_alcove" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#9C86E8"/><stop offset="1" stop-color="#B39DFF"/></linearGradient>')
b.append('<rect x="0" y="0" width="1920" height="1080" fill="url(#m1_bg_wall)"/>')
# clouds and confetti dots on the wall
for (x, y, s) in [(700, 120, 1.0), (1260, 90, 0.8), (1640, 170, 0.9), (150, 140, 0.7)]:
    b.append(f'<g transform="translate({x} {y}) scale({s})"><ellipse cx="0" cy="10" rx="70" ry="30" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="5"/>'
             f'<ellipse cx="-20" cy="-6" rx="36" ry="28" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="5"/>'
             f'<ellipse cx="26" cy="-10" rx="30" ry="26" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="5"/>'
             f'<rect x="-66" y="2" width="132" height="24" fill="#FFFFFF"/></g>')
import random
rnd = random.Random(7)
for i in range(40):
    x, y = rnd.randint(620, 1880), rnd.randint(40, 420)
    c = [P["straw"], P["lemon"], P["mint"], P["lav"], P["orange"]][i % 5]
    b.append(f'<circle cx="{x}" cy="{y}" r="{rnd.randint(5, 9)}" fill="{c}" opacity="0.55"/>')
# the banner for the word at (2.0, 4.1) -> px (1160, 130)
b.append(f'<rect x="956" y="88" width="420" height="92" rx="22" fill="{OUT}" opacity="0.2"/>')
b.append(f'<rect x="950" y="76" width="420" height="92" rx="22" fill="{P["straw"]}" {st(6)}/>')
b.append(f'<rect x="968" y="84" width="384" height="8" rx="4" fill="#FFFFFF" opacity="0.4"/>')
# an alcove behind the conveyor (x -5.5 -> px 410)
b.append(f'<rect x="270" y="-20" width="280" height="1120" fill="url(#m1_bg_alcove)" {st(6)}/>')
for y in range(40, 1080, 120):
    b.append(f'<polygon points="{star_pts(410, y, 16, 7)}" fill="#FFFFFF" opacity="0.35"/>')
# a floor band and a low counter under the stands: shelf top at y 0.42 -> px 498
b.append(f'<rect x="590" y="498" width="1360" height="26" rx="10" fill="{P["biscuit"]}" {st(6)}/>')
b.append(f'<rect x="600" y="504" width="1330" height="6" rx="3" fill="#FFFFFF" opacity="0.45"/>')
b.append(f'<rect x="610" y="524" width="1330" height="600" fill="{P["gum"]}" {st(6)}/>')
b.append(f'<rect x="610" y="524" width="1330" height="18" fill="{OUT}" opacity="0.12"/>')
for i, x in enumerate(range(650, 1900, 260)):
    b.append(f'<rect x="{x}" y="580" width="220" height="380" rx="24" fill="#FFCFE2" {st(5)}/>')
    c = [P["cocoa"], P["ocean"], P["rasp"], P["honey"], P["mint"]][i % 5]
    b.append(f'<circle cx="{x+110}" cy="{700}" r="26" fill="{c}" opacity="0.45"/>')
    b.append(f'<rect x="{x+14}" y="592" width="70" height="8" rx="4" fill="#FFFFFF" opacity="0.5"/>')
b.append(f'<rect x="0" y="1000" width="1920" height="80" fill="{P["lav"]}" {st(5)}/>')
write(f"{D}/m1_bg.svg", svg(1920, 1080, "\n".join(b), defs))
