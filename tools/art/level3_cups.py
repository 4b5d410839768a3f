#!/usr/bin/env python3
"""Makes the pictures of the cups-into-moulds and cups-out-of-moulds scenes
(assets/sprites/level3/s21_* and s22_*): the kitchen walls, the belt's three
frames, the silicone mould, the paper cups and their baked tops, the cup
shelf, the hatches and the ovens at the ends of the belt.

Run from the repository root: python3 tools/art/level3_cups.py
Style: docs/art-style.md (100 px = 1 world unit, outline #4A2E3A); the
numbers scene files rely on are in docs/art-pictures-level3.md."""
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites", "level3")
os.makedirs(OUT, exist_ok=True)

OL = "#4A2E3A"
P = dict(cream="#FFF4E0", paper="#FFFDF7", straw="#FF6FA5", rasp="#E8457F", bub="#FFB3D1", mint="#5FD3B3",
         teal="#2BB39A", sky="#7FD3FF", ocean="#3A9BDC", lemon="#FFD84D", honey="#F5B731", orange="#FF9F43",
         leaf="#6BCB4F", grass="#3FA34D", lav="#B39DFF", grape="#7E5BD6", cocoa="#7A4A2E", biscuit="#E8B77A",
         white="#FFFFFF")


def st(w=6):
    return f'stroke="{OL}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def svg(name, w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}</svg>\n')


def lin(id_, c0, c1, vertical=True):
    x2, y2 = ("0%", "100%") if vertical else ("100%", "0%")
    return (f'<linearGradient id="{id_}" x1="0%" y1="0%" x2="{x2}" y2="{y2}"><stop offset="0" stop-color="{c0}"/>'
            f'<stop offset="1" stop-color="{c1}"/></linearGradient>')


def face(cx, cy, s=1.0, smile=True):
    """Two oval eyes with glints, pink cheeks and a small smile, scaled by s."""
    dx = 22 * s
    out = []
    for sx in (-1, 1):
        out.append(f'<ellipse cx="{cx + sx * dx:.1f}" cy="{cy:.1f}" rx="{7 * s:.1f}" ry="{10 * s:.1f}" fill="{OL}"/>')
        out.append(f'<circle cx="{cx + sx * dx - 2 * s:.1f}" cy="{cy - 4 * s:.1f}" r="{2.8 * s:.1f}" fill="#FFFFFF"/>')
        out.append(f'<ellipse cx="{cx + sx * (dx + 13 * s):.1f}" cy="{cy + 12 * s:.1f}" rx="{8 * s:.1f}" ry="{5.5 * s:.1f}" '
                   f'fill="#FF8FB8" fill-opacity="0.75"/>')
    if smile:
        out.append(f'<path d="M{cx - 11 * s:.1f} {cy + 11 * s:.1f} Q{cx:.1f} {cy + 23 * s:.1f} {cx + 11 * s:.1f} {cy + 11 * s:.1f}" '
                   f'fill="none" {st(max(2.5, 4 * s))}/>')
    return "".join(out)


def gloss(cx, cy, rx, ry, rot=-20, op=0.45):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#FFFFFF" fill-opacity="{op}" transform="rotate({rot} {cx} {cy})"/>'


# ---------------------------------------------------------------- paper cups
# Canvas 100 x 90, the object sits at (50, 45). Rim ellipse centre (50, 23),
# rx 42, ry 10; the cup's foot is at y 84 (0.39 below the object).
CUPS = {
    "pink": dict(body="#FFB3D1", light="#FFD6E6", pleat="#FF6FA5", inside="#FF8FB8", deep="#E8457F"),
    "mint": dict(body="#A8EBD8", light="#D5F7EC", pleat="#2BB39A", inside="#7FDCC3", deep="#2BB39A"),
    "lemon": dict(body="#FFE47A", light="#FFF3B8", pleat="#F5B731", inside="#FFD84D", deep="#F5B731"),
}
RIM_Y, RX, RY, FOOT = 23, 42, 10, 84


def cup_inside(c):
    k = CUPS[c]
    out = [f'<ellipse cx="50" cy="{RIM_Y}" rx="{RX}" ry="{RY}" fill="{k["inside"]}" {st(4)}/>']
    # the back wall's pleats, seen inside the opening
    for x in (22, 36, 50, 64, 78):
        dy = RY * math.sqrt(max(0, 1 - ((x - 50) / RX) ** 2))
        out.append(f'<line x1="{x}" y1="{RIM_Y - dy + 2:.1f}" x2="{x + (50 - x) * 0.15:.1f}" y2="{RIM_Y + 1:.1f}" '
                   f'stroke="{k["deep"]}" stroke-width="2.5" stroke-linecap="round" stroke-opacity="0.55"/>')
    out.append(f'<ellipse cx="50" cy="{RIM_Y + 4}" rx="{RX - 12}" ry="{RY - 5}" fill="{OL}" fill-opacity="0.12"/>')
    return "".join(out)


def cup_front(c, with_face=True):
    k = CUPS[c]
    gid = f"s21_cup_{c}_body"
    body = (f'<path d="M8 {RIM_Y} L21 {FOOT - 3} Q22 {FOOT} 25 {FOOT} L75 {FOOT} Q78 {FOOT} 79 {FOOT - 3} L92 {RIM_Y} '
            f'A{RX} {RY} 0 0 1 8 {RIM_Y} Z" fill="url(#{gid})" {st(4)}/>')
    out = [body]
    # pleats fan from the rim to the foot
    for t in (-0.66, -0.33, 0, 0.33, 0.66):
        xt = 50 + t * RX
        yt = RIM_Y + RY * math.sqrt(1 - t * t) + 2
        xb = 50 + t * 27
        out.append(f'<line x1="{xt:.1f}" y1="{yt:.1f}" x2="{xb:.1f}" y2="{FOOT - 4}" stroke="{k["pleat"]}" '
                   f'stroke-width="3" stroke-linecap="round" stroke-opacity="0.75"/>')
    out.append(f'<path d="M76 {RIM_Y + 8} L88 {RIM_Y + 4} L77 {FOOT - 3} Q76 {FOOT - 1} 72 {FOOT - 1} Z" fill="{OL}" fill-opacity="0.13"/>')
    out.append(gloss(26, 44, 5, 13, -12, 0.5))
    if with_face:
        out.append(face(50, 50, 0.48))
    defs = lin(gid, k["light"], k["body"])
    return "".join(out), defs


for c in CUPS:
    # scene 22's baked cups wear their face on the baked top
    plain, pdefs = cup_front(c, with_face=False)
    svg(f"s22_cup_{c}", 100, 90, plain.replace(f"s21_cup_{c}_body", f"s22_cup_{c}_body"),
        pdefs.replace(f"s21_cup_{c}_body", f"s22_cup_{c}_body"))
    svg(f"s21_cup_{c}_in", 100, 90, cup_inside(c))
    front, defs = cup_front(c)
    svg(f"s21_cup_{c}", 100, 90, front, defs)
    front2, defs2 = cup_front(c)
    svg(f"s21_cup_{c}_placed", 100, 90, cup_inside(c) + front2.replace(f"s21_cup_{c}_body", f"s21_cup_{c}_placed_body"),
        defs2.replace(f"s21_cup_{c}_body", f"s21_cup_{c}_placed_body"))

# ---------------------------------------------------------------- the mould
# A sky-blue silicone tray for four cups. Both pictures are 386 px wide and
# share their middle; cavities at 193 -/+ 42.5 and 127.5 px.
CAV = [193 - 127.5, 193 - 42.5, 193 + 42.5, 193 + 127.5]


def mould_back():
    out = [f'<rect x="10" y="6" width="366" height="22" rx="11" ry="11" fill="#C4EDFF" {st(5)}/>']
    for x in CAV:
        out.append(f'<ellipse cx="{x}" cy="16" rx="39" ry="7" fill="{P["ocean"]}" {st(3)}/>')
        out.append(f'<ellipse cx="{x}" cy="18" rx="30" ry="4" fill="{OL}" fill-opacity="0.25"/>')
    out.append(f'<rect x="20" y="9" width="40" height="4" rx="2" fill="#FFFFFF" fill-opacity="0.6"/>')
    return "".join(out)


def mould_front():
    # top edge straight, the bottom bulging under each cavity
    d = f"M14 22 Q14 10 26 10 L360 10 Q372 10 372 22 L372 62 Q372 70 363 70 "
    xs = [363, 278, 193, 108, 23]
    for a, b in zip(xs, xs[1:]):
        d += f"Q{(a + b) / 2} 96 {b} 70 "
    d += "Q14 70 14 62 Z"
    out = [f'<path d="{d}" fill="url(#s21_mould_face)" {st(6)}/>']
    for x in CAV:
        out.append(f'<path d="M{x - 30} 40 Q{x} 86 {x + 30} 40" fill="none" stroke="{P["ocean"]}" stroke-width="4" '
                   f'stroke-linecap="round" stroke-opacity="0.45"/>')
    out.append(f'<path d="M300 16 L366 16 L366 64 Q330 80 300 70 Z" fill="{OL}" fill-opacity="0.10"/>')
    out.append(f'<rect x="28" y="15" width="120" height="7" rx="3.5" fill="#FFFFFF" fill-opacity="0.5"/>')
    out.append(f'<circle cx="160" cy="18.5" r="3.5" fill="#FFFFFF" fill-opacity="0.6"/>')
    out.append(face(193, 38, 0.8))
    return "".join(out), lin("s21_mould_face", "#C4EDFF", P["sky"])


svg("s21_mould_back", 386, 32, mould_back())
b, d = mould_front()
svg("s21_mould_front", 386, 96, b, d)

# ---------------------------------------------------------------- the belt
# 1940 x 200: running surface y 18..48, mint rail 48..95, legs to 196.
# Three frames, the stripes and roller spokes moving to the right.


def belt(frame):
    out = []
    # legs first, behind the rail
    for x in (160, 700, 1240, 1780):
        out.append(f'<rect x="{x - 16}" y="80" width="32" height="106" rx="8" fill="#B8B2BE" {st(5)}/>')
        out.append(f'<rect x="{x - 34}" y="178" width="68" height="16" rx="8" fill="{P["cocoa"]}" {st(4)}/>')
        out.append(f'<rect x="{x - 10}" y="90" width="6" height="84" rx="3" fill="#FFFFFF" fill-opacity="0.4"/>')
    out.append(f'<rect x="-10" y="14" width="1960" height="38" rx="12" fill="#6B6470" {st(6)}/>')
    shift = frame * 20
    for i in range(-1, 34):
        x = 10 + i * 60 + shift
        out.append(f'<path d="M{x} 22 L{x + 14} 22 L{x + 6} 45 L{x - 8} 45 Z" fill="#8F8896"/>')
    out.append(f'<rect x="-10" y="18" width="1960" height="5" fill="#FFFFFF" fill-opacity="0.2"/>')
    out.append(f'<rect x="-10" y="46" width="1960" height="52" rx="14" fill="url(#s21_belt_rail)" {st(6)}/>')
    out.append(f'<rect x="-10" y="86" width="1960" height="8" fill="{OL}" fill-opacity="0.14"/>')
    for i in range(9):
        cx = 60 + i * 230
        out.append(f'<circle cx="{cx}" cy="72" r="17" fill="#E9FAF4" {st(4)}/>')
        a = math.radians(frame * 40 + 20)
        dx, dy = 11 * math.cos(a), 11 * math.sin(a)
        out.append(f'<line x1="{cx - dx:.1f}" y1="{72 - dy:.1f}" x2="{cx + dx:.1f}" y2="{72 + dy:.1f}" {st(4)}/>')
        out.append(f'<circle cx="{cx}" cy="72" r="4" fill="{P["lemon"]}" {st(2.5)}/>')
    return "".join(out)


for f in range(3):
    svg(f"s21_belt_{f + 1}", 1940, 200, belt(f), lin("s21_belt_rail", "#9BE8D2", P["mint"]))

# ---------------------------------------------------------------- strip curtain helper


def curtain(x0, y0, x1, y1, colours, n):
    out = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="#3B2530"/>']
    w = (x1 - x0) / n
    for i in range(n):
        c = colours[i % len(colours)]
        x = x0 + i * w
        out.append(f'<rect x="{x + 2:.1f}" y="{y0 + 4}" width="{w - 4:.1f}" height="{y1 - y0 - 6}" rx="6" fill="{c}" '
                   f'fill-opacity="0.9" stroke="{OL}" stroke-width="3"/>')
        out.append(f'<rect x="{x + 6:.1f}" y="{y0 + 10}" width="5" height="{(y1 - y0) * 0.6:.0f}" rx="2.5" fill="#FFFFFF" fill-opacity="0.35"/>')
    out.append(f'<rect x="{x0 - 6}" y="{y0 - 8}" width="{x1 - x0 + 12}" height="16" rx="8" fill="#B8B2BE" {st(4)}/>')
    return "".join(out)


# ---------------------------------------------------------------- the left hatch (scene 21)
# 330 x 390: world x -9.75 .. -6.45 when placed at (-8.1, -2.05); its right
# edge carries the curtain the empty moulds come through.


def hatch_left():
    # placed at (-8.1, -2.05): picture y = (-0.1 - world y) * 100; belt level
    # world -0.7 .. -2.4 is picture y 60 .. 230.
    out = [f'<path d="M-10 6 L290 6 Q322 6 322 38 L322 384 L-10 384 Z" fill="url(#s21_hatch_body)" {st(6)}/>']
    out.append(curtain(170, 62, 316, 232, ["#FFB3D1", "#FFEC9E", "#A8EBD8"], 3))
    out.append(f'<path d="M170 54 L170 240 L330 240" fill="none" {st(6)}/>')
    for x, y in ((24, 26), (24, 360), (296, 360)):
        out.append(f'<circle cx="{x}" cy="{y}" r="7" fill="{P["paper"]}" {st(3)}/>')
    # a sign: a stack of empty moulds
    out.append(f'<rect x="30" y="270" width="240" height="70" rx="20" fill="{P["paper"]}" {st(5)}/>')
    for i, y in enumerate((288, 300, 312)):
        out.append(f'<rect x="{90 + i * 6}" y="{y}" width="{120 - i * 12}" height="10" rx="5" fill="{P["sky"]}" {st(3)}/>')
    out.append(gloss(60, 120, 14, 50, -8, 0.25))
    return "".join(out), lin("s21_hatch_body", "#FFD6E6", P["straw"])


b, d = hatch_left()
svg("s21_hatch", 330, 390, b, d)

# ---------------------------------------------------------------- the oven (scene 21, right)
# 390 x 560 placed at (7.75, -1.15): world x 5.8 .. 9.7, y -3.95 .. 1.65. The
# belt goes in through the glowing curtain on its left edge (world x 5.8 .. 7.2,
# y -2.55 .. -0.75).


def oven():
    out = []
    # chimney
    out.append(f'<rect x="250" y="6" width="56" height="70" rx="10" fill="#B8B2BE" {st(5)}/>')
    out.append(f'<path d="M6 90 Q6 60 36 60 L364 60 Q394 60 394 90 L394 554 L6 554 Z" fill="url(#s21_oven_body)" {st(6)}/>')
    # control panel with a face
    out.append(f'<rect x="40" y="78" width="320" height="142" rx="30" fill="{P["paper"]}" {st(5)}/>')
    out.append(face(200, 136, 1.25))
    for x, c in ((80, P["lemon"]), (320, P["mint"])):
        out.append(f'<circle cx="{x}" cy="186" r="18" fill="{c}" {st(4)}/>')
        out.append(f'<line x1="{x}" y1="186" x2="{x}" y2="172" {st(4)}/>')
    # the mouth: warm light behind strips
    # placed at (7.75, -1.15): picture y = (1.65 - world y) * 100; the mouth
    # spans world -0.7 .. -2.6 (picture y 236 .. 424)
    out.append(f'<rect x="-8" y="236" width="156" height="188" fill="#FF9F43"/>')
    out.append(curtain(-2, 242, 144, 424, ["#FF9F43", "#FFD84D", "#FF6FA5"], 4))
    out.append(f'<path d="M-8 232 L156 232 L156 430 L-8 430" fill="none" {st(6)}/>')
    # oven window with glow, to the right of the mouth
    out.append(f'<rect x="184" y="250" width="180" height="150" rx="26" fill="#FFB347" {st(6)}/>')
    out.append(f'<rect x="204" y="266" width="140" height="118" rx="18" fill="#FFD84D" fill-opacity="0.7"/>')
    out.append(gloss(240, 290, 30, 10, -20, 0.55))
    out.append(f'<rect x="184" y="418" width="180" height="22" rx="11" fill="{P["paper"]}" {st(4)}/>')
    out.append(f'<path d="M330 250 L386 250 L386 548 L330 548 Z" fill="{OL}" fill-opacity="0.10"/>')
    out.append(f'<rect x="30" y="508" width="340" height="22" rx="11" fill="{P["rasp"]}" {st(4)}/>')
    out.append(gloss(60, 76, 24, 7, -6, 0.5))
    return "".join(out), lin("s21_oven_body", "#FF9CC4", P["straw"])


b, d = oven()
svg("s21_oven", 400, 560, b, d)

# ---------------------------------------------------------------- the cup shelf (scene 21)
# 500 x 440 placed at (-6.0, 2.1): plank tops at world y 3.0, 1.6, 0.2
# (picture y 130, 270, 410); inside x -8.2 .. -3.8.


def shelf():
    out = [f'<rect x="26" y="10" width="448" height="412" rx="18" fill="url(#s21_shelf_back)" {st(6)}/>']
    for x in range(80, 460, 70):
        out.append(f'<line x1="{x}" y1="24" x2="{x}" y2="410" stroke="{P["lav"]}" stroke-width="3" stroke-opacity="0.3"/>')
    for y in (130, 270, 410):
        out.append(f'<rect x="40" y="{y + 18}" width="420" height="18" fill="{OL}" fill-opacity="0.1"/>')
        out.append(f'<rect x="8" y="{y}" width="484" height="24" rx="10" fill="{P["biscuit"]}" {st(6)}/>')
        out.append(f'<rect x="22" y="{y + 5}" width="456" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.45"/>')
    for x in (8, 454):
        out.append(f'<rect x="{x}" y="4" width="38" height="432" rx="14" fill="{P["biscuit"]}" {st(6)}/>')
        out.append(f'<rect x="{x + 8}" y="18" width="7" height="400" rx="3.5" fill="#FFFFFF" fill-opacity="0.4"/>')
    return "".join(out), lin("s21_shelf_back", "#F1EBFF", "#DCD2FF")


b, d = shelf()
svg("s21_shelf", 500, 440, b, d)

# ---------------------------------------------------------------- backgrounds


def bunting(y, x0, x1, colours):
    out = [f'<path d="M{x0} {y} Q{(x0 + x1) / 2} {y + 50} {x1} {y}" fill="none" {st(4)}/>']
    n = 12
    for i in range(n):
        t = (i + 0.5) / n
        x = x0 + (x1 - x0) * t
        yy = y + 100 * t * (1 - t)
        c = colours[i % len(colours)]
        out.append(f'<path d="M{x - 22:.0f} {yy:.0f} L{x + 22:.0f} {yy:.0f} L{x:.0f} {yy + 40:.0f} Z" fill="{c}" {st(4)}/>')
    return "".join(out)


def cloud(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})"><path d="M-60 20 Q-80 20 -78 2 Q-76 -16 -54 -14 Q-48 -40 -16 -36 '
            f'Q4 -56 30 -36 Q60 -40 62 -12 Q84 -8 78 12 Q74 22 56 20 Z" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="5" '
            f'stroke-linejoin="round"/></g>')


def room_bg(name, wall0, wall1, stripe, skirt, window_x, extras=""):
    """1920 x 1080: wall, a window onto the sky, the floor from y 930 (world -3.9)."""
    out = [f'<rect x="0" y="0" width="1920" height="1080" fill="url(#{name}_wall)"/>']
    for x in range(0, 1920, 120):
        out.append(f'<rect x="{x + 40}" y="0" width="40" height="800" fill="{stripe}" fill-opacity="0.35"/>')
    # window
    wx = window_x
    out.append(f'<rect x="{wx}" y="120" width="560" height="360" rx="36" fill="{P["biscuit"]}" {st(6)}/>')
    out.append(f'<rect x="{wx + 24}" y="144" width="512" height="312" rx="22" fill="url(#{name}_sky)" {st(5)}/>')
    out.append(cloud(wx + 150, 230, 0.9) + cloud(wx + 400, 330, 0.7))
    out.append(f'<circle cx="{wx + 450}" cy="210" r="40" fill="{P["lemon"]}" stroke="{P["honey"]}" stroke-width="5"/>')
    out.append(f'<line x1="{wx + 280}" y1="144" x2="{wx + 280}" y2="456" {st(8)}/>')
    out.append(f'<line x1="{wx + 280}" y1="144" x2="{wx + 280}" y2="456" stroke="{P["biscuit"]}" stroke-width="3"/>')
    out.append(f'<rect x="{wx - 20}" y="470" width="600" height="26" rx="12" fill="{P["biscuit"]}" {st(5)}/>')
    # wainscot and skirting
    out.append(f'<rect x="-10" y="800" width="1940" height="140" fill="{skirt}" {st(6)}/>')
    for x in range(30, 1920, 90):
        out.append(f'<rect x="{x}" y="820" width="60" height="96" rx="14" fill="#FFFFFF" fill-opacity="0.25"/>')
    # floor tiles
    out.append(f'<rect x="-10" y="930" width="1940" height="160" fill="{P["biscuit"]}" {st(6)}/>')
    for i, x in enumerate(range(0, 1920, 80)):
        if i % 2 == 0:
            out.append(f'<rect x="{x}" y="936" width="80" height="70" fill="#FFFFFF" fill-opacity="0.28"/>')
        else:
            out.append(f'<rect x="{x}" y="1006" width="80" height="74" fill="#FFFFFF" fill-opacity="0.28"/>')
    out.append(extras)
    defs = lin(name + "_wall", wall0, wall1) + lin(name + "_sky", "#C4EDFF", P["sky"])
    return "".join(out), defs


def wall_clock(x, y):
    out = [f'<circle cx="{x}" cy="{y}" r="62" fill="{P["paper"]}" {st(6)}/>',
           f'<circle cx="{x}" cy="{y}" r="48" fill="none" stroke="{P["straw"]}" stroke-width="6"/>']
    for a in range(0, 360, 90):
        r = math.radians(a)
        out.append(f'<circle cx="{x + 38 * math.cos(r):.1f}" cy="{y + 38 * math.sin(r):.1f}" r="4" fill="{OL}"/>')
    out.append(f'<line x1="{x}" y1="{y}" x2="{x}" y2="{y - 30}" {st(5)}/><line x1="{x}" y1="{y}" x2="{x + 20}" y2="{y + 8}" {st(5)}/>')
    return "".join(out)


def poster(x, y, colour):
    # a framed cupcake picture
    out = [f'<rect x="{x - 70}" y="{y - 85}" width="140" height="170" rx="14" fill="{P["paper"]}" {st(5)}/>']
    out.append(f'<path d="M{x - 34} {y + 5} L{x + 34} {y + 5} L{x + 24} {y + 55} L{x - 24} {y + 55} Z" fill="{colour}" {st(4)}/>')
    out.append(f'<path d="M{x - 42} {y + 8} Q{x - 46} {y - 24} {x - 14} {y - 26} Q{x} {y - 56} {x + 16} {y - 26} Q{x + 46} {y - 24} {x + 42} {y + 8} Z" '
               f'fill="{P["bub"]}" {st(4)}/>')
    out.append(f'<circle cx="{x}" cy="{y - 46}" r="10" fill="#E8334F" {st(3)}/>')
    return "".join(out)


extras21 = bunting(10, 40, 1880, [P["straw"], P["lemon"], P["mint"], P["sky"], P["lav"]])
extras21 += wall_clock(770, 190) + poster(1560, 330, P["mint"])
b, d = room_bg("s21_bg", "#FFF8EC", P["cream"], "#FFE3EE", "#FFD6E6", 960, extras21)
svg("s21_bg", 1920, 1080, b, d)

extras22 = bunting(10, 40, 1880, [P["lav"], P["mint"], P["lemon"], P["straw"], P["sky"]])
extras22 += wall_clock(1400, 190) + poster(340, 330, P["straw"])
b, d = room_bg("s22_bg", "#F6F2FF", "#ECE6FF", "#DCD2FF", "#D5F7EC", 640, extras22)
svg("s22_bg", 1920, 1080, b, d)

# ---------------------------------------------------------------- scene 22: baked tops
# 110 x 70, object at (55, 35); placed 0.41 above the cup's middle.
CAKES = {"pink": ("#FFC2D9", "#FF8FB8"), "mint": ("#FFE3A8", "#E8B77A"), "lemon": ("#B07A52", "#7A4A2E")}


def cake(c):
    top, side = CAKES[c]
    gid = f"s22_cake_{c}_sponge"
    out = [f'<path d="M6 50 C0 22 28 6 55 6 C82 6 110 22 104 50 Q104 60 92 60 Q55 66 18 60 Q6 60 6 50 Z" '
           f'fill="url(#{gid})" {st(4)}/>']
    out.append(f'<path d="M78 14 C96 22 104 36 100 52 Q96 58 88 58 C94 40 90 26 78 14 Z" fill="{OL}" fill-opacity="0.14"/>')
    for x, y in ((30, 24), (50, 16), (72, 22), (40, 40), (80, 40)):
        out.append(f'<circle cx="{x}" cy="{y}" r="2.5" fill="{side}" fill-opacity="0.8"/>')
    out.append(gloss(32, 18, 14, 6, -20, 0.5))
    out.append(face(55, 36, 0.5))
    return "".join(out), lin(gid, top, side)


for c in CAKES:
    b, d = cake(c)
    svg(f"s22_cake_{c}", 110, 70, b, d)

# ---------------------------------------------------------------- scene 22: oven exit (left)
# 390 x 560 placed at (-7.75, -1.15): world x -9.7 .. -5.8; the moulds come
# out of the glowing curtain on its right edge.


def oven_exit():
    b, d = oven()
    return (f'<g transform="translate(400 0) scale(-1 1)">{b}</g>'.replace("s21_oven_body", "s22_oven_body"),
            d.replace("s21_oven_body", "s22_oven_body"))


b, d = oven_exit()
svg("s22_oven", 400, 560, b, d)

# ---------------------------------------------------------------- scene 22: hatch to the packing room (right)
# 260 x 470 placed at (8.55, -1.6): world x 7.25 .. 9.85, y -3.95 .. 0.75; the
# cups hop in through its curtain (left edge, world y -2.55 .. -0.9).


def hatch_right():
    out = [f'<path d="M38 6 L270 6 L270 464 L6 464 L6 38 Q6 6 38 6 Z" fill="url(#s22_hatch_body)" {st(6)}/>']
    out.append(curtain(-4, 160, 150, 334, ["#D5F7EC", "#FFD6E6", "#FFF3B8"], 3))
    out.append(f'<path d="M-8 152 L158 152 L158 342 L-8 342" fill="none" {st(6)}/>')
    # a cupcake box sign
    out.append(f'<rect x="50" y="40" width="150" height="80" rx="16" fill="{P["paper"]}" {st(5)}/>')
    out.append(f'<path d="M92 62 L158 62 L150 100 L100 100 Z" fill="{P["biscuit"]}" {st(4)}/>')
    out.append(f'<path d="M92 62 L125 48 L158 62" fill="none" {st(4)}/>')
    out.append(f'<path d="M190 140 L264 140 L264 458 L190 458 Z" fill="{OL}" fill-opacity="0.10"/>')
    out.append(gloss(40, 60, 12, 30, -8, 0.35))
    out.append(f'<rect x="20" y="400" width="230" height="22" rx="11" fill="{P["grape"]}" {st(4)}/>')
    return "".join(out), lin("s22_hatch_body", "#D7CCFF", P["lav"])


b, d = hatch_right()
svg("s22_hatch", 270, 470, b, d)
print("ok")
