#!/usr/bin/env python3
"""Makes the level-4 pictures (assets/sprites/level4/): the bakery yard, the
delivery truck and its tyre, the delivery box, the road to market, the market
stall, the cake boxes with their lids and the twelve cakes.

Run from the repository root: python3 tools/art/level4.py
Style: docs/art-style.md (100 px = 1 world unit, outline #4A2E3A)."""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites", "level4")

C = dict(cream="#FFF4E0", paper="#FFFDF7", straw="#FF6FA5", rasp="#E8457F", gum="#FFB3D1",
         mint="#5FD3B3", teal="#2BB39A", sky="#7FD3FF", ocean="#3A9BDC", lemon="#FFD84D",
         honey="#F5B731", orange="#FF9F43", leaf="#6BCB4F", grass="#3FA34D", lav="#B39DFF",
         grape="#7E5BD6", cocoa="#7A4A2E", biscuit="#E8B77A", line="#4A2E3A", white="#FFFFFF",
         cheek="#FF8FB8", cherry="#E8334F", tyre="#5A4350", hub="#D8D2E0")
L = C["line"]


def st(w):
    return f'stroke="{L}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def rect(x, y, w, h, fill, r=0, sw=6, extra=""):
    s = st(sw) if sw else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" fill="{fill}" {s} {extra}/>'


def circle(cx, cy, r, fill, sw=6, extra=""):
    s = st(sw) if sw else ""
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {s} {extra}/>'


def ellipse(cx, cy, rx, ry, fill, sw=0, extra=""):
    s = st(sw) if sw else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {s} {extra}/>'


def path(d, fill, sw=6, extra=""):
    s = st(sw) if sw else ""
    return f'<path d="{d}" fill="{fill}" {s} {extra}/>'


def shade(d, a=0.14):
    return f'<path d="{d}" fill="{L}" fill-opacity="{a}"/>'


def gloss(cx, cy, rx, ry, a=0.45, rot=-20):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#FFFFFF" fill-opacity="{a}" transform="rotate({rot} {cx} {cy})"/>'


def face(cx, cy, k=1.0, cheeks=True):
    """Two oval eyes 44 px apart with glints, a small smile, pink cheeks."""
    dx = 22 * k
    out = []
    for sx in (-1, 1):
        ex = cx + sx * dx
        out.append(ellipse(ex, cy, 7 * k, 10 * k, L))
        out.append(circle(ex - 2 * k, cy - 3.5 * k, 2.6 * k, C["white"], sw=0))
        if cheeks:
            out.append(ellipse(cx + sx * (dx + 12 * k), cy + 14 * k, 8 * k, 5 * k, C["cheek"], extra='fill-opacity="0.75"'))
    out.append(path(f"M{cx - 9 * k} {cy + 12 * k} Q{cx} {cy + 21 * k} {cx + 9 * k} {cy + 12 * k}", "none", sw=4 * k))
    return "".join(out)


def cloud(x, y, s, a=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})" opacity="{a}">'
            '<path d="M40 140 Q10 140 12 112 Q14 86 44 86 Q46 52 84 48 Q104 18 146 22 Q186 24 198 56 Q230 44 252 66 '
            'Q270 80 264 98 Q292 104 290 124 Q288 142 262 140 Z" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="5" '
            'stroke-linejoin="round" stroke-linecap="round"/>'
            '<ellipse cx="110" cy="56" rx="30" ry="10" fill="#FFFFFF" fill-opacity="0.9" transform="rotate(-10 110 56)"/>'
            '<path d="M30 136 Q60 124 110 130 Q170 138 220 126 Q260 118 284 128 Q286 140 262 140 L40 140 Q18 140 30 136 Z" '
            'fill="#CFE7F7" fill-opacity="0.8"/></g>')


def bush(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            + path("M0 0 Q-6 -40 30 -46 Q40 -84 80 -74 Q110 -96 136 -64 Q172 -66 170 -30 Q186 -10 170 0 Z", C["leaf"])
            + shade("M20 -6 Q60 -24 100 -14 Q140 -26 166 -8 L166 0 L8 0 Z", 0.16)
            + gloss(64, -58, 18, 8, 0.35) + "</g>")


def tree(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            + rect(-14, -120, 28, 120, C["cocoa"], r=8)
            + circle(0, -170, 80, C["leaf"]) + circle(-50, -130, 46, C["leaf"]) + circle(52, -128, 48, C["leaf"])
            + shade("M-70 -110 Q0 -80 80 -112 Q60 -86 0 -84 Q-50 -84 -70 -110 Z", 0.14)
            + gloss(-26, -206, 26, 12, 0.35) + "</g>")


def house(x, y, wall, roof, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            + rect(-110, -190, 220, 190, wall, r=10)
            + path("M-134 -182 L0 -290 L134 -182 Z", roof)
            + rect(-80, -150, 60, 56, "#C4EDFF", r=8, sw=5) + rect(20, -150, 60, 56, "#C4EDFF", r=8, sw=5)
            + rect(-28, -84, 56, 84, C["cocoa"], r=10, sw=5)
            + circle(14, -40, 5, C["lemon"], sw=2)
            + shade("M70 -186 L106 -186 L106 -4 L70 -4 Z", 0.1) + "</g>")


def svg(name, w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"{d}\n{body}\n</svg>\n")
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def vgrad(gid, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="0%" y2="100%">{s}</linearGradient>'


def rgrad(gid, light, base):
    return (f'<radialGradient id="{gid}" cx="38%" cy="30%" r="75%" fx="38%" fy="30%">'
            f'<stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{base}"/></radialGradient>')


# ------------------------------------------------------------------ the truck

def truck_body():
    """780 x 480: the world box x -2.1..5.7, y 1.5..-3.3 of the truck at (-0.3, -0.9)
    with its pivot at (0.2308, 0.5). Tail lift at the left, open rear door,
    cargo box, cab with a face at the right. Tyres are separate pictures."""
    b = []
    # Chassis and mudguards.
    b.append(rect(96, 296, 676, 40, L, r=12, sw=0))
    # Tail lift: an arm and the platform the boxes are put on (top at y 274 = world -1.24).
    b.append(path("M100 306 L70 306 L48 288", "none", sw=8))
    b.append(rect(6, 274, 110, 16, C["hub"], r=6, sw=5))
    b.append(rect(14, 277, 60, 4, C["white"], r=2, sw=0, extra='fill-opacity="0.7"'))
    # Cargo box: paper walls, strawberry roof band, dark open rear.
    b.append(rect(110, 10, 456, 292, C["paper"], r=22))
    b.append(path("M110 66 L110 34 Q110 10 134 10 L542 10 Q566 10 566 34 L566 66 Z", C["straw"]))
    for x in range(140, 560, 56):
        b.append(path(f"M{x} 66 Q{x + 28} 92 {x + 56} 66", C["straw"], sw=5))
    b.append(rect(116, 70, 22, 226, "#6B4A58", r=6, sw=0))
    b.append(rect(110, 60, 34, 242, "none", r=10, sw=6))
    # Rolled-up shutter over the door.
    b.append(rect(100, 40, 52, 26, C["biscuit"], r=12, sw=5))
    b.append(shade("M520 74 L556 74 L556 292 L520 292 Z", 0.08))
    # A big cupcake sign on the side.
    cx, cy = 340, 178
    b.append(circle(cx, cy, 86, C["cream"], sw=6))
    b.append(path(f"M{cx - 46} {cy + 2} L{cx - 34} {cy + 58} L{cx + 34} {cy + 58} L{cx + 46} {cy + 2} Z", C["mint"], sw=5))
    for dx in (-22, 0, 22):
        b.append(path(f"M{cx + dx} {cy + 8} L{cx + dx * 1.1} {cy + 54}", "none", sw=3))
    b.append(path(f"M{cx - 54} {cy + 4} Q{cx - 62} {cy - 30} {cx - 30} {cy - 34} Q{cx - 20} {cy - 66} {cx + 6} {cy - 58} "
                  f"Q{cx + 40} {cy - 66} {cx + 38} {cy - 34} Q{cx + 66} {cy - 28} {cx + 54} {cy + 4} Z", C["straw"], sw=5))
    b.append(circle(cx + 4, cy - 70, 10, C["cherry"], sw=4))
    b.append(gloss(cx - 20, cy - 38, 14, 6, 0.5))
    b.append(face(cx, cy + 26, 0.7))
    b.append(gloss(200, 36, 50, 8, 0.4, rot=0))
    # Cab.
    b.append(path("M566 92 L680 92 Q704 92 716 114 L756 198 Q764 212 764 228 L764 306 Q764 316 754 316 L566 316 Z",
                  "url(#truck_cab)"))
    b.append(path("M590 112 L672 112 Q686 112 692 124 L726 196 L590 196 Z", "#C4EDFF", sw=5))
    b.append(gloss(622, 140, 12, 22, 0.7, rot=20))
    b.append(path("M590 206 L590 306", "none", sw=4))
    b.append(rect(604, 222, 26, 8, C["ocean"], r=4, sw=3))
    b.append(shade("M740 210 L760 232 L760 310 L740 310 Z", 0.14))
    b.append(face(712, 246, 0.75))
    b.append(rect(748, 206, 22, 20, C["lemon"], r=7, sw=4))
    b.append(rect(700, 300, 76, 22, C["hub"], r=10, sw=5))
    # Fenders over the tyres (tyre centres at x 240 and 670, y 375).
    for x in (240, 670):
        b.append(path(f"M{x - 74} 342 Q{x - 72} 284 {x} 284 Q{x + 72} 284 {x + 74} 342 L{x + 56} 342 "
                      f"Q{x + 54} 304 {x} 304 Q{x - 54} 304 {x - 56} 342 Z", C["ocean"], sw=5))
    defs = vgrad("truck_cab", [(0, "#C4EDFF"), (1, C["sky"])])
    svg("truck", 780, 480, "".join(b), defs)


def tyre():
    """120 x 120: a tyre with a hub and five bolts, so its turning shows."""
    b = [circle(60, 60, 54, C["tyre"]), circle(60, 60, 40, "#6D5663", sw=0),
         circle(60, 60, 30, C["hub"], sw=5)]
    for i in range(5):
        a = math.radians(90 + i * 72)
        b.append(circle(60 + 18 * math.cos(a), 60 - 18 * math.sin(a), 4.5, C["honey"], sw=2.5))
    b.append(circle(60, 60, 9, C["lemon"], sw=3))
    b.append(rect(54, 8, 12, 14, "#7A6571", r=4, sw=0))  # a tread mark, to see it turn
    b.append(gloss(42, 34, 16, 7, 0.25, rot=-35))
    svg("tyre", 120, 120, "".join(b))


def delivery_box():
    """130 x 130: a cardboard cake box with a ribbon, a cupcake sticker and a face."""
    b = [rect(8, 22, 114, 100, C["biscuit"], r=12),
         path("M8 46 L8 34 Q8 22 20 22 L110 22 Q122 22 122 34 L122 46 Z", "#F2CB94", sw=6),
         rect(56, 14, 18, 110, C["straw"], r=5, sw=4),
         path("M65 18 Q42 2 40 14 Q40 24 65 20 Q88 24 90 14 Q88 2 65 18 Z", C["rasp"], sw=4),
         shade("M100 50 L118 50 L118 116 L100 116 Z", 0.14),
         rect(20, 60, 30, 26, C["paper"], r=6, sw=3.5),
         path("M24 70 L28 82 L42 82 L46 70 Z", C["mint"], sw=3),
         path("M22 70 Q24 60 35 60 Q46 60 48 70 Z", C["gum"], sw=3),
         gloss(30, 36, 14, 5, 0.45), face(88, 88, 0.6)]
    svg("delivery_box", 130, 130, "".join(b))


# ------------------------------------------------------------------ backgrounds

def yard_bg():
    """1920 x 1080, placed at (0, 0): the bakery's yard. Ground line at world
    y -2.8 (px 820); the roller track ends at world x -2.05 (px 755)."""
    b = [rect(0, 0, 1920, 1080, "url(#yard_sky)", sw=0)]
    # The sun stands far enough from the edge that its mirror in a wide window's
    # bar (about the picture's edge, x 9.6) stays out of sight: no second sun.
    b.append(circle(1450, 120, 64, C["lemon"]))
    b.append(gloss(1430, 98, 22, 12, 0.5, rot=-30))
    b += [cloud(300, 40, 0.7), cloud(1000, 90, 0.55, 0.9), cloud(1700, 30, 0.45, 0.85)]
    # Hills far away.
    b.append(path("M-10 640 Q300 540 700 700 Q900 520 1120 640 Q1320 500 1560 630 Q1760 540 1920 600 L1920 820 L-10 820 Z", "#A6E3B5", sw=5))
    b.append(path("M-10 780 Q500 640 1000 760 Q1240 620 1500 720 Q1700 640 1920 700 L1920 820 L-10 820 Z", "#8FDAA0", sw=5))
    # The yard: paving.
    b.append(rect(-10, 820, 1940, 270, "url(#yard_ground)"))
    for x in range(-40, 1960, 160):
        b.append(path(f"M{x} 900 L{x + 120} 900 M{x + 60} 990 L{x + 180} 990", "none", sw=4, extra='stroke-opacity="0.25"'))
    # The bakery at the left: wall, striped awning, window with cakes, door.
    b.append(rect(-10, 150, 640, 680, "url(#yard_wall)"))
    b.append(rect(-10, 150, 640, 60, C["straw"]))
    for i, x in enumerate(range(-10, 640, 80)):
        col = C["straw"] if i % 2 == 0 else C["paper"]
        b.append(path(f"M{x} 250 L{x} 210 L{x + 80} 210 L{x + 80} 250 Q{x + 40} 290 {x} 250 Z", col, sw=5))
    b.append(rect(60, 330, 260, 220, "#C4EDFF", r=16))
    b.append(path("M60 440 L320 440 M190 330 L190 550", "none", sw=5))
    b.append(gloss(110, 370, 26, 12, 0.6))
    for (x, y, col) in ((120, 520, C["gum"]), (250, 520, C["lav"]), (120, 420, C["lemon"])):
        b.append(rect(x - 34, y - 40, 68, 40, col, r=10, sw=4))
        b.append(circle(x, y - 48, 9, C["cherry"], sw=3))
    # Open loading door where the boxes come out, and the roller track.
    b.append(rect(390, 420, 200, 400, "#6B4A58", r=20))
    b.append(rect(380, 400, 220, 36, C["biscuit"], r=14, sw=5))
    for x in (120, 420, 700):
        b.append(rect(x, 830, 18, 56, "#9C93A8", r=5, sw=4))
    b.append(rect(-10, 806, 770, 28, C["hub"], r=10, sw=5))
    for x in range(20, 750, 46):
        b.append(circle(x, 818, 10, "#B7AFC2", sw=3))
    b.append(bush(1560, 822, 1.0))
    b.append(bush(1760, 822, 0.8))
    b.append(tree(1880, 822, 1.1))
    defs = (vgrad("yard_sky", [(0, "#8FD8FF"), (0.6, "#D4F0FF"), (1, "#FFF1E6")])
            + vgrad("yard_wall", [(0, C["cream"]), (1, "#FFE3C9")])
            + vgrad("yard_ground", [(0, "#E9D9C8"), (1, "#D9C2AA")]))
    svg("yard_bg", 1920, 1080, "".join(b), defs)


def road(b, gid, w=1920, dash_from=10, flower_from=40):
    """The road across a piece `w` wide: far edge py 690, tyres of the truck
    (scale 0.6 in the drive) touch py 741 (world y -2.01), near edge py 900.
    `dash_from` and `flower_from` line the dashes and flowers up with a neighbour."""
    b.append(rect(-10, 640, w + 20, 60, "#9BDB84", sw=0))
    b.append(rect(-10, 690, w + 20, 210, f"url(#{gid})"))
    for x in range(dash_from, w, 160):
        b.append(rect(x, 792, 90, 14, C["paper"], r=7, sw=0, extra='fill-opacity="0.9"'))
    b.append(rect(-10, 900, w + 20, 190, C["leaf"]))
    b.append(shade(f"M-10 900 L{w + 10} 900 L{w + 10} 930 L-10 930 Z", 0.12))
    for i, x in enumerate(range(flower_from, w, 130)):
        col = (C["straw"], C["lemon"], C["paper"], C["lav"])[i % 4]
        y = 980 + (i % 3) * 26
        b.append(path(f"M{x} {y + 30} L{x} {y + 8}", "none", sw=4))
        for a in range(5):
            t = math.radians(a * 72)
            b.append(circle(x + 9 * math.cos(t), y + 9 * math.sin(t), 7, col, sw=2.5))
        b.append(circle(x, y, 5, C["honey"], sw=2))


def drive_defs(tag):
    return (vgrad(f"drive_{tag}_sky", [(0, "#8FD8FF"), (0.6, "#D4F0FF"), (1, "#FFF1E6")])
            + vgrad(f"drive_{tag}_road", [(0, "#8C8496"), (1, "#70687A")]))


def drive_bg_a():
    """1920 x 1080 at world (0, 0): the country road out of town."""
    b = [rect(0, 0, 1920, 1080, "url(#drive_a_sky)", sw=0)]
    b += [cloud(120, 60, 0.6), cloud(760, 30, 0.5, 0.9), cloud(1350, 90, 0.65)]
    b.append(circle(260, 150, 56, C["lemon"]))
    b.append(path("M-10 560 Q300 400 640 520 Q980 380 1320 500 Q1640 400 1930 520 L1930 660 L-10 660 Z", "#A6E3B5", sw=5))
    b.append(path("M-10 620 Q420 520 860 600 Q1300 520 1930 600 L1930 660 L-10 660 Z", "#8FDAA0", sw=5))
    b.append(house(300, 650, C["cream"], C["straw"], 0.9))
    b.append(house(640, 650, "#FFE3EE", C["ocean"], 0.75))
    b.append(tree(900, 650, 0.9))
    b.append(tree(1150, 650, 0.7))
    b.append(bush(1300, 652, 0.9))
    b.append(tree(1700, 650, 1.0))
    # A signpost to the market: an arrow board with a cupcake.
    b.append(rect(1480, 470, 16, 190, C["cocoa"], r=6, sw=5))
    b.append(path("M1400 430 L1590 430 L1630 470 L1590 510 L1400 510 Z", C["lemon"]))
    b.append(path("M1470 486 L1478 500 L1512 500 L1520 486 Z", C["mint"], sw=3.5))
    b.append(path("M1464 486 Q1466 462 1495 462 Q1524 462 1526 486 Z", C["straw"], sw=3.5))
    b.append(circle(1495, 454, 6, C["cherry"], sw=2.5))
    b.append(path("M1546 470 L1580 470 M1566 456 L1582 470 L1566 484", "none", sw=6))
    road(b, "drive_a_road")
    svg("drive_bg_a", 1920, 1080, "".join(b), drive_defs("a"))


def drive_bg_beyond():
    """2720 x 1080: the country beyond the view in a wide window, sky, far hills,
    the road and the flower verge with nothing on them. It rides with the
    panning camera under the two pieces, so only what lies outside the view
    shows; its road dashes and flowers line up with theirs while the camera
    rests at the market (x 9.6), where px / 100 - 4 is the world x."""
    w = 2720
    b = [rect(0, 0, w, 1080, "url(#drive_beyond_sky)", sw=0)]
    b.append(path(f"M-10 520 " + " ".join(f"Q{x + 160} {440 if (x // 320) % 2 else 470} {x + 320} 505"
                                          for x in range(-10, w, 320)) + f" L{w + 10} 660 L-10 660 Z", "#A6E3B5", sw=5))
    b.append(path(f"M-10 605 " + " ".join(f"Q{x + 220} {560 if (x // 440) % 2 else 580} {x + 440} 605"
                                          for x in range(-10, w, 440)) + f" L{w + 10} 660 L-10 660 Z", "#8FDAA0", sw=5))
    road(b, "drive_beyond_road", w, dash_from=-70, flower_from=-30)
    svg("drive_bg_beyond", w, 1080, "".join(b), drive_defs("beyond"))


def stall(b, x0, w, stripe, top=250, counter=C["biscuit"], goods=True):
    """A market stall from x0 to x0 + w standing on py 690."""
    b.append(rect(x0 + 20, top + 60, 18, 690 - top - 60, C["cocoa"], r=6, sw=5))
    b.append(rect(x0 + w - 38, top + 60, 18, 690 - top - 60, C["cocoa"], r=6, sw=5))
    n = 6
    sw_ = w / n
    for i in range(n):
        col = stripe if i % 2 == 0 else C["paper"]
        x = x0 + i * sw_
        b.append(path(f"M{x} {top} L{x + sw_} {top} L{x + sw_} {top + 80} Q{x + sw_ / 2} {top + 116} {x} {top + 80} Z", col, sw=5))
    b.append(rect(x0 - 10, top - 40, w + 20, 50, stripe, r=16))
    b.append(gloss(x0 + 60, top - 22, 40, 8, 0.4, rot=0))
    b.append(rect(x0 + 10, 520, w - 20, 170, counter, r=14))
    b.append(shade(f"M{x0 + 10} 600 L{x0 + w - 10} 600 L{x0 + w - 10} 690 L{x0 + 10} 690 Z", 0.12))
    if goods:
        for i in range(4):
            cx = x0 + 60 + i * (w - 120) / 3
            col = (C["gum"], C["lav"], C["lemon"], C["mint"])[i % 4]
            b.append(ellipse(cx, 520, 46, 10, C["paper"], sw=4))
            b.append(rect(cx - 34, 470, 68, 46, col, r=12, sw=4))
            b.append(path(f"M{cx - 34} 486 Q{cx - 17} 500 {cx} 486 Q{cx + 17} 500 {cx + 34} 486 L{cx + 34} 480 "
                          f"Q{cx + 34} 470 {cx + 24} 470 L{cx - 24} 470 Q{cx - 34} 470 {cx - 34} 480 Z", C["paper"], sw=3.5))
            b.append(circle(cx, 462, 8, C["cherry"], sw=3))


def drive_bg_b():
    """1920 x 1080 at world (19.2, 0): the market. Our stall x 9.8..13.6
    (px 20..400), the truck parks in front of the next one (px 420..870)."""
    b = [rect(0, 0, 1920, 1080, "url(#drive_b_sky)", sw=0)]
    b += [cloud(500, 50, 0.55), cloud(1200, 100, 0.6, 0.9)]
    b.append(path("M-10 520 Q300 420 640 500 Q980 400 1320 480 Q1640 410 1930 500 L1930 660 L-10 660 Z", "#A6E3B5", sw=5))
    b.append(path("M-10 600 Q420 540 860 610 Q1300 540 1930 600 L1930 660 L-10 660 Z", "#8FDAA0", sw=5))
    # Bunting over the market, from a pole at the market's edge.
    b.append(rect(-4, 130, 20, 530, C["cocoa"], r=6, sw=5))
    b.append(circle(6, 126, 14, C["lemon"], sw=4))
    b.append(path("M6 150 Q480 250 960 150 Q1440 250 1920 150", "none", sw=5))
    for i in range(24):
        t = (i + 0.5) / 24
        x = t * 1920
        u = (x % 960) / 960
        y = 150 + 100 * 4 * u * (1 - u) * 1.0 - 2
        col = (C["straw"], C["lemon"], C["sky"], C["mint"])[i % 4]
        b.append(path(f"M{x - 22} {y} L{x + 22} {y} L{x} {y + 44} Z", col, sw=4))
    stall(b, 20, 380, C["straw"])
    stall(b, 440, 420, C["sky"], top=290, goods=False)
    stall(b, 900, 400, C["mint"])
    stall(b, 1340, 400, C["lemon"], top=270)
    b.append(tree(1830, 650, 0.9))
    road(b, "drive_b_road")
    svg("drive_bg_b", 1920, 1080, "".join(b), drive_defs("b"))


# ------------------------------------------------------------------ cakes

# Four kinds of cake, by (n - 1) % 4: sponge, icing, topping, swirl colour, bow.
KINDS = [
    dict(body=C["gum"], stripe=C["paper"], icing=C["paper"], top="cherry", swirl=C["paper"], bow=C["straw"]),
    dict(body="#B07A55", stripe="#DDA983", icing=C["straw"], top="berry", swirl=C["gum"], bow=C["lemon"]),
    dict(body=C["lemon"], stripe=C["cream"], icing=C["lav"], top="star", swirl=C["lav"], bow=C["mint"]),
    dict(body=C["mint"], stripe="#A8EBD8", icing=C["paper"], top="candle", swirl=C["gum"], bow=C["lav"]),
]
# Where each part sits on the cake (cake units, y up) and its canvas in px.
PARTS = dict(board=((0, -0.5), (180, 44)), body=((0, -0.05), (150, 96)), icing=((0, 0.38), (158, 60)),
             top=((0, 0.8), (48, 56)), swirlL=((-0.45, 0.62), (46, 40)), swirlR=((0.45, 0.62), (46, 40)),
             bow=((0, -0.5), (54, 34)))


def part_board():
    return (ellipse(90, 24, 84, 16, C["paper"], sw=5) + ellipse(90, 20, 70, 9, C["cream"], sw=0)
            + shade("M30 30 Q90 44 150 30 Q150 36 90 38 Q30 36 30 30 Z", 0.12))


def part_body(k):
    d = KINDS[k]
    return (rect(6, 6, 138, 84, d["body"], r=18)
            + rect(8, 42, 134, 12, d["stripe"], r=0, sw=0) + path("M8 42 L142 42 M8 54 L142 54", "none", sw=3)
            + shade("M118 10 Q140 10 140 30 L140 84 L118 84 Z", 0.14) + face(75, 70, 0.55))


def part_icing(k):
    d = KINDS[k]
    drip = ("M6 22 Q6 6 24 6 L134 6 Q152 6 152 22 L152 30 Q146 44 140 32 Q132 54 122 34 Q112 44 100 34 "
            "Q90 56 78 34 Q66 46 56 34 Q44 52 34 32 Q22 44 16 30 Q8 40 6 30 Z")
    return path(drip, d["icing"], sw=5) + gloss(44, 16, 22, 5, 0.55, rot=-6)


def part_top(k):
    t = KINDS[k]["top"]
    if t == "cherry":
        return (path("M26 22 Q28 8 38 4", "none", sw=4) + circle(24, 34, 17, C["cherry"], sw=4)
                + gloss(18, 28, 5, 3, 0.6))
    if t == "berry":
        return (path("M24 48 Q6 30 10 18 Q24 10 38 18 Q42 30 24 48 Z", C["cherry"], sw=4)
                + path("M14 16 L18 8 L24 14 L30 8 L34 16 Z", C["leaf"], sw=3)
                + circle(20, 26, 1.8, C["lemon"], sw=0) + circle(28, 30, 1.8, C["lemon"], sw=0) + circle(23, 36, 1.8, C["lemon"], sw=0))
    if t == "star":
        pts = []
        for i in range(10):
            a = math.radians(-90 + i * 36)
            r = 20 if i % 2 == 0 else 9
            pts.append(f"{24 + r * math.cos(a):.1f},{30 + r * math.sin(a):.1f}")
        return f'<polygon points="{" ".join(pts)}" fill="{C["lemon"]}" {st(4)}/>' + gloss(18, 24, 4, 3, 0.6)
    return (rect(18, 20, 12, 32, C["sky"], r=4, sw=3.5) + path("M18 30 L30 26 M18 40 L30 36", "none", sw=2.5)
            + path("M24 4 Q32 12 24 18 Q16 12 24 4 Z", C["orange"], sw=3) + circle(24, 13, 2.5, C["lemon"], sw=0))


def part_swirl(k):
    c = KINDS[k]["swirl"]
    return (path("M6 34 Q4 22 16 20 Q14 8 24 6 Q34 8 32 20 Q42 22 40 34 Z", c, sw=4)
            + path("M12 26 Q24 30 34 26", "none", sw=2.5, extra='stroke-opacity="0.5"'))


def part_bow(k):
    c = KINDS[k]["bow"]
    return (path("M27 17 L6 6 Q2 17 6 28 Z", c, sw=3.5) + path("M27 17 L48 6 Q52 17 48 28 Z", c, sw=3.5)
            + circle(27, 17, 6, c, sw=3.5))


def cake_parts(k):
    return dict(board=part_board(), body=part_body(k), icing=part_icing(k), top=part_top(k),
                swirlL=part_swirl(k), swirlR=part_swirl(k), bow=part_bow(k))


def cake_pictures():
    svg("cake_board", *PARTS["board"][1], part_board())
    for k in range(4):
        for name in ("body", "icing", "top", "bow"):
            svg(f"cake_{name}{k + 1}", *PARTS[name][1], cake_parts(k)[name])
        svg(f"cake_swirl{k + 1}", *PARTS["swirlL"][1], part_swirl(k))
        # The finished cake on its place: every part at four times its size, since
        # the place is shown at a quarter of its scale.
        W, H = 800, 880
        g = []
        for name in ("board", "body", "icing", "swirlL", "swirlR", "top", "bow"):
            (x, y), (w, h) = PARTS[name]
            cx, cy = W / 2 + 400 * x, H / 2 - 400 * y
            g.append(f'<g transform="translate({cx - 2 * w:.1f} {cy - 2 * h:.1f}) scale(4)">{cake_parts(k)[name]}</g>')
        svg(f"cake_place{k + 1}", W, H, "".join(g))


def boxes():
    """Cake boxes, 2.1 x 2.0 around the box object (the open front 3.0 wide for its lid)."""
    # Closed: lid on top with a window band and a heart sticker; a face on the front.
    closed = (rect(12, 40, 186, 152, C["paper"], r=16)
              + rect(4, 16, 202, 46, C["straw"], r=14)
              + gloss(50, 28, 30, 6, 0.45, rot=0)
              + rect(90, 8, 30, 190, C["rasp"], r=6, sw=4)
              + path("M105 14 Q76 -6 74 10 Q74 22 105 16 Q136 22 136 10 Q134 -6 105 14 Z", C["rasp"], sw=4)
              + shade("M176 64 L194 64 L194 188 L176 188 Z", 0.12)
              + path("M44 120 Q44 104 58 104 Q66 104 70 112 Q74 104 82 104 Q96 104 96 120 Q96 136 70 150 Q44 136 44 120 Z",
                     C["gum"], sw=4)
              + face(150, 130, 0.6))
    svg("box_closed", 210, 200, closed)
    back = (rect(12, 40, 186, 152, "#EFE6DA", r=16) + rect(24, 48, 162, 60, "#D9CBBB", r=10, sw=0)
            + path("M12 48 L198 48", "none", sw=5))
    svg("box_back", 210, 200, back)
    # Open front: the lower front panel, and the lid folded back to the right.
    ox = 45
    front = (path(f"M{ox + 12} 104 L{ox + 198} 104 L{ox + 198} 176 Q{ox + 198} 192 {ox + 182} 192 L{ox + 28} 192 "
                  f"Q{ox + 12} 192 {ox + 12} 176 Z", C["paper"])
             + rect(ox + 90, 104, 30, 88, C["rasp"], r=0, sw=4)
             + shade(f"M{ox + 176} 110 L{ox + 194} 110 L{ox + 194} 188 L{ox + 176} 188 Z", 0.12)
             + path(f"M{ox + 200} 50 L{ox + 246} 20 Q{ox + 254} 16 {ox + 256} 26 L{ox + 256} 96 Q{ox + 254} 106 {ox + 246} 104 "
                    f"L{ox + 200} 104 Z", C["straw"])
             + path(f"M{ox + 30} 150 Q{ox + 55} 168 {ox + 80} 150", "none", sw=4))
    svg("box_open", 300, 200, front)


def stall_bg():
    """1920 x 1080 at (0, 0): behind our stall. Counter top at world y -3.0
    (px 840). Shelf planks (tops) at y 2.0, 0.25, -1.5 under the places
    x 1.5 / 3.3 / 5.1 / 6.9 (px 1110 / 1290 / 1470 / 1650); canopy down to y 3.9."""
    b = [rect(0, 0, 1920, 1080, "url(#stall_wall)", sw=0)]
    # Market behind: other stalls' roofs, faint.
    for i, x in enumerate(range(-40, 1960, 260)):
        col = (C["sky"], C["mint"], C["lemon"], C["lav"])[i % 4]
        b.append(path(f"M{x} 330 L{x + 120} 250 L{x + 240} 330 Z", col, sw=5, extra='opacity="0.45"'))
    b.append(rect(-10, 330, 1940, 520, C["cream"], sw=0))
    for x in range(40, 1920, 120):
        b.append(rect(x, 330, 6, 520, C["biscuit"], sw=0, extra='fill-opacity="0.35"'))
    # Bunting, behind the stand.
    b.append(path("M0 230 Q480 300 960 230 Q1440 300 1920 230", "none", sw=5))
    for i in range(20):
        x = (i + 0.5) * 96
        u = (x % 960) / 960
        y = 230 + 70 * 4 * u * (1 - u)
        col = (C["straw"], C["lemon"], C["sky"], C["mint"])[i % 4]
        b.append(path(f"M{x - 20} {y} L{x + 20} {y} L{x} {y + 40} Z", col, sw=4))
    # The display stand at the right: back board, three planks, plates.
    b.append(rect(1000, 150, 760, 720, C["biscuit"], r=24))
    b.append(rect(1024, 174, 712, 670, "#F3D2A4", r=16, sw=0))
    for py in (340, 515, 690):
        b.append(rect(990, py, 780, 30, C["cocoa"], r=10, sw=5))
        b.append(rect(1000, py + 4, 760, 7, "#9A6446", r=3, sw=0))
        for px in (1110, 1290, 1470, 1650):
            b.append(ellipse(px, py + 2, 84, 13, C["paper"], sw=5))
            b.append(ellipse(px, py - 1, 66, 7, C["cream"], sw=0))
    # The canopy.
    n = 12
    w = 1940 / n
    for i in range(n):
        col = C["straw"] if i % 2 == 0 else C["paper"]
        x = -10 + i * w
        b.append(path(f"M{x} 60 L{x + w} 60 L{x + w} 120 Q{x + w / 2} 170 {x} 120 Z", col, sw=5))
    b.append(rect(-10, -10, 1940, 76, C["straw"]))
    b.append(gloss(300, 30, 200, 10, 0.35, rot=0))
    # Counter in front.
    b.append(rect(-10, 840, 1940, 250, C["biscuit"]))
    b.append(rect(-10, 840, 1940, 36, "#F2CB94", sw=5))
    for x in range(60, 1920, 240):
        b.append(path(f"M{x} 900 Q{x + 60} 930 {x + 120} 900", "none", sw=4, extra='stroke-opacity="0.3"'))
    b.append(shade("M-10 876 L1930 876 L1930 900 L-10 900 Z", 0.12))
    defs = vgrad("stall_wall", [(0, "#D4F0FF"), (1, "#FFF1E6")])
    svg("stall_bg", 1920, 1080, "".join(b), defs)


def main():
    os.makedirs(OUT, exist_ok=True)
    truck_body()
    tyre()
    delivery_box()
    yard_bg()
    drive_bg_a()
    drive_bg_b()
    drive_bg_beyond()
    cake_pictures()
    boxes()
    stall_bg()


if __name__ == "__main__":
    main()
