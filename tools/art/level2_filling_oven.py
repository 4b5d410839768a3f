#!/usr/bin/env python3
"""Makes the pictures of the cupcake filling (s5_) and the oven (s6_) in
assets/sprites/level2/: the workroom and its belt, the filling machine, its
buttons, the moulds and their batter domes; the kitchen, the oven, its door
closed and open, and the full moulds.

Run from the repository root: python3 tools/art/level2_filling_oven.py
Style: docs/art-style.md (100 px = 1 world unit, outline #4A2E3A)."""
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites", "level2")

# ---------------------------------------------------------------- helpers
O = "#4A2E3A"
def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}</svg>\n'
def st(w=6):
    return f'stroke="{O}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'
def rect(x, y, w, h, fill, rx=0, sw=6, extra=""):
    s = st(sw) if sw else ""
    return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{rx:g}" ry="{rx:g}" fill="{fill}" {s} {extra}/>\n'
def circle(cx, cy, r, fill, sw=6, extra=""):
    s = st(sw) if sw else ""
    return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}" {s} {extra}/>\n'
def ellipse(cx, cy, rx, ry, fill, sw=0, extra=""):
    s = st(sw) if sw else ""
    return f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" fill="{fill}" {s} {extra}/>\n'
def path(d, fill, sw=6, extra=""):
    s = st(sw) if sw else ""
    return f'<path d="{d}" fill="{fill}" {s} {extra}/>\n'
def line(x1, y1, x2, y2, sw=4, color=O, extra=""):
    return f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{color}" stroke-width="{sw}" stroke-linecap="round" {extra}/>\n'
def hilite(cx, cy, rx, ry, rot=-20, op=0.45):
    return f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" fill="#FFFFFF" fill-opacity="{op}" transform="rotate({rot} {cx:g} {cy:g})"/>\n'
def face(cx, cy, k=1.0, smile=True):
    """Two oval eyes 44 px apart with glints, a smile and pink cheeks, scaled by k."""
    e = 22 * k
    out = ""
    for sx in (-1, 1):
        out += ellipse(cx + sx * e, cy, 7 * k, 10 * k, O)
        out += circle(cx + sx * e - 2 * k, cy - 4 * k, 2.8 * k, "#FFFFFF", sw=0)
        out += ellipse(cx + sx * (e + 13 * k), cy + 12 * k, 8 * k, 5.5 * k, "#FF8FB8", extra='fill-opacity="0.75"')
    if smile:
        out += f'<path d="M{cx - 11 * k:g} {cy + 11 * k:g} Q{cx:g} {cy + 23 * k:g} {cx + 11 * k:g} {cy + 11 * k:g}" fill="none" {st(4 * k if k > 0.6 else 3)}/>\n'
    return out
def radial(id_, light, base, cx="38%", cy="30%"):
    return (f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="75%" fx="{cx}" fy="{cy}">'
            f'<stop offset="0" stop-color="{light}"/><stop offset="0.75" stop-color="{base}"/><stop offset="1" stop-color="{base}"/></radialGradient>')
def vgrad(id_, top, bottom):
    return (f'<linearGradient id="{id_}" x1="0%" y1="0%" x2="0%" y2="100%">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')
def write(dirpath, name, text):
    with open(os.path.join(dirpath, name + ".svg"), "w") as f:
        f.write(text)
def rrect_path(x, y, w, h, r, clockwise=True):
    """A rounded rectangle as a sub-path; the other winding cuts a hole (nonzero rule)."""
    if clockwise:
        return (f"M{x+r:g} {y:g} L{x+w-r:g} {y:g} Q{x+w:g} {y:g} {x+w:g} {y+r:g} L{x+w:g} {y+h-r:g} Q{x+w:g} {y+h:g} {x+w-r:g} {y+h:g} "
                f"L{x+r:g} {y+h:g} Q{x:g} {y+h:g} {x:g} {y+h-r:g} L{x:g} {y+r:g} Q{x:g} {y:g} {x+r:g} {y:g} Z")
    return (f"M{x+r:g} {y:g} Q{x:g} {y:g} {x:g} {y+r:g} L{x:g} {y+h-r:g} Q{x:g} {y+h:g} {x+r:g} {y+h:g} L{x+w-r:g} {y+h:g} "
            f"Q{x+w:g} {y+h:g} {x+w:g} {y+h-r:g} L{x+w:g} {y+r:g} Q{x+w:g} {y:g} {x+w-r:g} {y:g} Z")

# ================================================================ cupcake filling (s5_)
COLOURS = {  # name: (base, light, dark)
    "yellow": ("#FFD84D", "#FFEC9E", "#F5B731"),
    "blue": ("#7FD3FF", "#C4EDFF", "#3A9BDC"),
    "choc": ("#8A5536", "#B98462", "#5E3520"),
    "red": ("#F2475A", "#FF8F9B", "#C22A3F"),
}
CUPS = [95, 245, 395, 545]          # cup centres in the mould pictures (px)
NOZZLES = [135, 285, 435, 585]      # the same cups under the filler (px)

# ---------------------------------------------------------------- batter domes
def dome(name):
    base, light, dark = COLOURS[name]
    gid = f"s5_fill_{name}_g"
    b = path("M6 78 C4 46 30 12 68 12 C106 12 132 46 130 78 C130 98 6 98 6 78 Z", f"url(#{gid})", sw=5)
    b += path("M20 50 Q44 38 68 48 Q92 58 116 46", "none", sw=0,
              extra=f'stroke="{dark}" stroke-width="5" stroke-linecap="round" stroke-opacity="0.55"')
    b += path("M112 36 C126 52 130 68 128 80 C118 84 108 82 102 80 C114 68 116 52 112 36 Z", O, sw=0, extra='fill-opacity="0.13"')
    b += hilite(42, 30, 17, 7, -25, 0.5)
    b += face(68, 62, 0.5)
    return svg(136, 96, b, radial(gid, light, base))

# ---------------------------------------------------------------- mould
def rim_y(cx, x, ry=15):
    t = (x - cx) / 62
    return 40 + ry * math.sqrt(max(0, 1 - t * t))

def mould_back():
    b = ""
    for cx in CUPS:
        b += ellipse(cx, 40, 62, 15, "#FFFDF7", sw=4)
        b += ellipse(cx, 41.5, 53, 10, "#E6CDAA")
        b += ellipse(cx, 38, 44, 5, O, extra='fill-opacity="0.10"')
    return svg(640, 160, b)

def mould_front(tray, tray_dark, tray_light):
    gid = f"s5_mould_{tray[1:]}_tray"
    b = ""
    for cx in CUPS:
        b += path(f"M{cx-62} 40 C{cx-62} 60 {cx+62} 60 {cx+62} 40 L{cx+48} 118 L{cx-48} 118 Z", "#FFFDF7", sw=4)
        for k in range(1, 6):
            xt = cx - 62 + 124 * k / 6
            xb = cx - 48 + 96 * k / 6
            b += line(xt, rim_y(cx, xt) + 3, xb, 115, 4, "#FFB3D1")
        b += path(f"M{cx+40} {rim_y(cx, cx+40)+2} L{cx+58} 46 L{cx+45} 116 L{cx+30} 116 Z", O, sw=0, extra='fill-opacity="0.10"')
        b += path(f"M{cx-62} 40 C{cx-62} 60 {cx+62} 60 {cx+62} 40", "none", sw=4)
    b += rect(6, 102, 628, 50, f"url(#{gid})", rx=20)
    b += rect(14, 108, 612, 8, "#FFFFFF", extra='fill-opacity="0.45"', sw=0)
    b += path("M20 140 L620 140 Q620 146 612 146 L28 146 Q20 146 20 140 Z", O, sw=0, extra='fill-opacity="0.12"')
    for i, cx in enumerate(CUPS):
        b += circle(cx, 128, 7, "#FFFFFF", sw=0, extra='fill-opacity="0.8"')
        if i < 3:
            b += circle(cx + 75, 128, 4, "#FFFFFF", sw=0, extra='fill-opacity="0.6"')
    defs = vgrad(gid, tray_light, tray)
    return svg(640, 160, b, defs)

# ---------------------------------------------------------------- buttons
def button(name):
    base, light, dark = COLOURS[name]
    gid = f"s5_btn_{name}_face"
    b = circle(62, 62, 56, dark)
    b += circle(62, 56.5, 47, f"url(#{gid})", sw=0)
    b += path("M25 86 A47 47 0 0 0 108 70", "none", sw=0, extra=f'stroke="{O}" stroke-width="5" stroke-opacity="0.12" stroke-linecap="round"')
    b += hilite(46, 34, 22, 9, -22, 0.45)
    drop = "M0 -24 C9 -12 18 -1 18 9 C18 20 10 27 0 27 C-10 27 -18 20 -18 9 C-18 -1 -9 -12 0 -24 Z"
    b += f'<g transform="translate(62 57)">'
    b += path(drop, O, sw=0, extra=f'stroke="{O}" stroke-width="14" stroke-linejoin="round"')
    b += path(drop, "#FFFFFF", sw=0, extra='stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"')
    b += '</g>\n'
    return svg(124, 124, b, radial(gid, light, base))

# ---------------------------------------------------------------- filler machine
def filler():
    defs = vgrad("s5_filler_panel", "#8FE3CB", "#5FD3B3") + vgrad("s5_filler_glass", "#F4FBFF", "#DDF1FB")
    b = ""
    # Pipes up to the ceiling and the bar they hang from.
    for cx in NOZZLES:
        b += rect(cx - 12, -10, 24, 50, "#B8B2BE", sw=5)
    b += rect(30, 30, 660, 30, "#B8B2BE", rx=15)
    b += rect(44, 36, 632, 6, "#FFFFFF", sw=0, extra='fill-opacity="0.5"')
    # Glass tanks with batter inside.
    for cx, name in zip(NOZZLES, COLOURS):
        base, light, dark = COLOURS[name]
        b += rect(cx - 58, 62, 116, 180, "url(#s5_filler_glass)", rx=28)
        b += path(f"M{cx-50} 122 Q{cx-25} 110 {cx} 122 Q{cx+25} 134 {cx+50} 122 L{cx+50} 210 Q{cx+50} 234 {cx+26} 234 "
                  f"L{cx-26} 234 Q{cx-50} 234 {cx-50} 210 Z", base, sw=4)
        b += path(f"M{cx-44} 128 Q{cx-24} 118 {cx-4} 127", "none", sw=0,
                  extra=f'stroke="{light}" stroke-width="5" stroke-linecap="round"')
        b += face(cx, 170, 0.62)
        b += rect(cx - 44, 74, 12, 120, "#FFFFFF", rx=6, sw=0, extra='fill-opacity="0.6"')
        b += rect(cx + 30, 90, 10, 110, O, rx=5, sw=0, extra='fill-opacity="0.08"')
        b += rect(cx - 62, 56, 124, 20, "#B8B2BE", rx=10, sw=5)
    # The control panel the buttons sit on.
    b += rect(8, 236, 704, 184, "url(#s5_filler_panel)", rx=32)
    b += rect(30, 246, 660, 9, "#FFFFFF", rx=4.5, sw=0, extra='fill-opacity="0.45"')
    b += path("M20 392 L700 392 Q700 410 682 410 L38 410 Q20 410 20 392 Z", O, sw=0, extra='fill-opacity="0.10"')
    for cx in NOZZLES:
        b += circle(cx, 330, 66, "#2BB39A", sw=4)
        b += circle(cx, 333, 62, O, sw=0, extra='fill-opacity="0.15"')
    for x in (60, 660):
        b += circle(x, 274, 7, "#FFFFFF", sw=3)
    # Nozzles, each ringed in its colour.
    for cx, name in zip(NOZZLES, COLOURS):
        base, light, dark = COLOURS[name]
        b += path(f"M{cx-34} 416 L{cx+34} 416 L{cx+17} 466 Q{cx+15} 472 {cx+8} 472 L{cx-8} 472 Q{cx-15} 472 {cx-17} 466 Z", "#B8B2BE", sw=5)
        b += path(f"M{cx-29} 430 L{cx+29} 430 L{cx+24} 444 L{cx-24} 444 Z", base, sw=3)
        b += rect(cx - 24, 419, 8, 40, "#FFFFFF", rx=4, sw=0, extra='fill-opacity="0.4"')
    return svg(720, 480, b, defs)

# ---------------------------------------------------------------- belt
def belt(frame):
    shift = 20 * frame
    b = rect(-10, 4, 2020, 62, "#6B6470")
    b += rect(-10, 14, 2020, 42, "#4F4A55", sw=0)
    x = -46 + shift
    while x < 2010:
        b += rect(x, 18, 16, 34, "#8F8896", rx=3, sw=0)
        x += 60
    b += rect(-10, 14, 2020, 6, "#FFFFFF", sw=0, extra='fill-opacity="0.18"')
    b += line(-10, 14, 2010, 14, 4)
    b += line(-10, 56, 2010, 56, 4)
    # Side frame with rivets and the legs.
    for lx in (250, 750, 1250, 1750):
        b += rect(lx - 20, 104, 40, 84, "#2BB39A", sw=5)
        b += rect(lx - 14, 108, 8, 74, "#FFFFFF", sw=0, extra='fill-opacity="0.3"')
        b += rect(lx - 36, 182, 72, 14, "#6B6470", rx=7, sw=5)
    b += rect(-10, 62, 2020, 48, "#5FD3B3")
    b += rect(-10, 68, 2020, 7, "#FFFFFF", sw=0, extra='fill-opacity="0.4"')
    b += rect(-10, 96, 2020, 10, O, sw=0, extra='fill-opacity="0.12"')
    for rx_ in range(50, 2000, 100):
        b += circle(rx_, 86, 6, "#2BB39A", sw=3)
    return svg(2000, 200, b)

# ---------------------------------------------------------------- background
def workroom():
    defs = vgrad("s5_bg_wall", "#FFF8EA", "#FCE8CF") + vgrad("s5_bg_sky", "#C4EDFF", "#7FD3FF")
    b = rect(0, 0, 1920, 880, "url(#s5_bg_wall)", sw=0)
    # Tiled lower wall.
    b += rect(0, 560, 1920, 320, "#D6F2E8", sw=0)
    for x in range(40, 1920, 80):
        b += line(x, 572, x, 880, 3, "#5FD3B3", 'opacity="0.45"')
    for y in range(640, 880, 80):
        b += line(0, y, 1920, y, 3, "#5FD3B3", 'opacity="0.45"')
    b += rect(-10, 552, 1940, 18, "#5FD3B3", sw=5)
    b += rect(-10, 556, 1940, 4, "#FFFFFF", sw=0, extra='opacity="0.45"')
    # Ceiling trim and bunting.
    b += rect(-10, -10, 1940, 48, "#FF6FA5", sw=5)
    for x in range(20, 1940, 60):
        b += circle(x, 38, 30, "#FF6FA5", sw=0)
    b += path(" ".join(f"M{x-30} 38 A30 30 0 0 0 {x+30} 38" for x in range(20, 1940, 60)), "none", sw=5)
    b += rect(-10, -10, 1940, 46, "#FF6FA5", sw=0)
    colours = ["#FFD84D", "#5FD3B3", "#7FD3FF", "#B39DFF", "#FFB3D1"]
    b += path("M1060 96 Q1480 150 1900 96", "none", sw=4)
    for i, x in enumerate(range(1090, 1880, 70)):
        t = (x - 1060) / 840
        y = 96 + 108 * t * (1 - t)
        b += path(f"M{x-24} {y:.1f} L{x+24} {y:.1f} L{x} {y+50:.1f} Z", colours[i % 5], sw=4)
    # A window onto the street.
    b += rect(1218, 178, 496, 300, "#5FD3B3", rx=24)
    b += rect(1240, 200, 452, 256, "url(#s5_bg_sky)", rx=10, sw=4)
    b += ellipse(1340, 250, 50, 20, "#FFFFFF", extra='stroke="#9FC9E6" stroke-width="4"')
    b += ellipse(1380, 236, 34, 20, "#FFFFFF")
    b += ellipse(1580, 280, 42, 16, "#FFFFFF", extra='stroke="#9FC9E6" stroke-width="4"')
    b += path("M1242 420 Q1360 360 1470 400 Q1580 350 1690 396 L1690 454 L1242 454 Z", "#A6EC8C", sw=0)
    b += path("M1500 300 L1560 250 L1620 300 Z", "#FF9CC4", sw=4)
    b += rect(1512, 300, 96, 80, "#FFF4E0", sw=4)
    b += rect(1548, 334, 24, 46, "#FF6FA5", sw=3)
    b += line(1466, 200, 1466, 456, 6, "#5FD3B3")
    b += line(1466, 200, 1466, 456, 2, O, 'opacity="0.5"')
    b += rect(1200, 470, 532, 26, "#E8B77A", rx=10, sw=5)
    b += rect(1210, 474, 512, 5, "#FFFFFF", sw=0, extra='fill-opacity="0.4"')
    # A round clock, whole inside the view (it shows x 71 to 1849 of the picture).
    cx = 1780
    b += circle(cx, 300, 52, "#FFFDF7")
    b += circle(cx, 300, 6, O, sw=0)
    b += line(cx, 300, cx, 266, 6)
    b += line(cx, 300, cx + 24, 310, 6)
    for a in range(0, 360, 30):
        r = math.radians(a)
        b += circle(cx + 40 * math.sin(r), 300 - 40 * math.cos(r), 3.5, O, sw=0)
    # Floor.
    b += rect(0, 880, 1920, 200, "#FFF4E0", sw=0)
    b += line(-10, 880, 1930, 880, 5)
    for x in range(-100, 2000, 240):
        b += rect(x, 880, 120, 60, "#F4DDBD", sw=0)
        b += rect(x + 120, 940, 120, 60, "#F4DDBD", sw=0)
    b += rect(0, 880, 1920, 30, "#4A2E3A", sw=0, extra='fill-opacity="0.08"')
    return svg(1920, 1080, b, defs)

for n in COLOURS:
    write(OUT, f"s5_fill_{n}", dome(n))
    write(OUT, f"s5_btn_{n}", button(n))
write(OUT, "s5_mould_back", mould_back())
write(OUT, "s5_mould_sky", mould_front("#7FD3FF", "#3A9BDC", "#C4EDFF"))
write(OUT, "s5_mould_mint", mould_front("#5FD3B3", "#2BB39A", "#A8EBD8"))
write(OUT, "s5_mould_lavender", mould_front("#B39DFF", "#7E5BD6", "#DCD1FF"))
write(OUT, "s5_filler", filler())
for f in range(3):
    write(OUT, f"s5_belt_{f+1}", belt(f))
write(OUT, "s5_bg", workroom())

# ================================================================ oven (s6_)
DOMES = [("#FFD84D", "#F5B731"), ("#7FD3FF", "#3A9BDC"), ("#8A5536", "#5E3520"), ("#F2475A", "#C22A3F")]
TRAYS = {"sky": ("#7FD3FF", "#C4EDFF"), "mint": ("#5FD3B3", "#A8EBD8"), "lavender": ("#B39DFF", "#DCD1FF")}

# ---------------------------------------------------------------- a full mould, small
def mould(name):
    tray, light = TRAYS[name]
    gid = f"s6_mould_{name}_tray"
    b = ""
    for i, cx in enumerate([57.5, 132.5, 207.5, 282.5]):
        base, dark = DOMES[i]
        b += ellipse(cx, 46, 33, 8, "#FFFDF7", sw=3)
        # The batter dome, risen a little above the rim.
        b += path(f"M{cx-34} 48 C{cx-35} 26 {cx-18} 8 {cx} 8 C{cx+18} 8 {cx+35} 26 {cx+34} 48 Z", base, sw=3.5)
        b += path(f"M{cx-24} 30 Q{cx-12} 23 {cx} 29 Q{cx+12} 35 {cx+24} 28", "none", sw=0,
                  extra=f'stroke="{dark}" stroke-width="3" stroke-linecap="round" stroke-opacity="0.5"')
        b += hilite(cx - 16, 20, 8, 3.5, -25, 0.5)
        b += face(cx, 36, 0.3, smile=True)
        b += path(f"M{cx-34} 46 C{cx-34} 56 {cx+34} 56 {cx+34} 46 L{cx+26} 80 L{cx-26} 80 Z", "#FFFDF7", sw=3)
        for k in range(1, 4):
            xt = cx - 34 + 68 * k / 4
            xb = cx - 26 + 52 * k / 4
            b += line(xt, 54, xb, 78, 3, "#FFB3D1")
        b += path(f"M{cx-34} 46 C{cx-34} 56 {cx+34} 56 {cx+34} 46", "none", sw=3)
    b += rect(5, 70, 330, 26, f"url(#{gid})", rx=11, sw=4)
    b += rect(12, 74, 316, 4, "#FFFFFF", sw=0, extra='fill-opacity="0.45"')
    for cx in [57.5, 132.5, 207.5, 282.5]:
        b += circle(cx, 86, 4, "#FFFFFF", sw=0, extra='fill-opacity="0.8"')
    return svg(340, 100, b, vgrad(gid, light, tray))

# ---------------------------------------------------------------- oven
# Picture 540 x 800 centred at world (3.6, 0.45): world = (3.6 + (px - 270) / 100, 0.45 - (py - 400) / 100).
def oven():
    defs = (vgrad("s6_oven_body", "#FF9CC4", "#FF6FA5") + vgrad("s6_oven_inside", "#6E4548", "#4F3035")
            + vgrad("s6_oven_panel", "#FFFDF7", "#FFE9F2"))
    b = ""
    for fx in (70, 470):
        b += rect(fx - 34, 762, 68, 32, "#7A4A2E", rx=12, sw=5)
    b += rect(6, 96, 528, 676, "url(#s6_oven_body)", rx=40)
    b += rect(22, 110, 12, 640, "#FFFFFF", rx=6, sw=0, extra='fill-opacity="0.35"')
    b += path("M506 140 L506 730 Q506 748 488 750 L470 750 L470 140 Z", O, sw=0, extra='fill-opacity="0.10"')
    # The inside: back wall, glowing elements, three racks (tops at world 1.45, -0.15, -1.75).
    b += rect(60, 150, 420, 530, "url(#s6_oven_inside)", rx=22, sw=6)
    b += rect(78, 166, 384, 498, "#FFFFFF", rx=14, sw=0, extra='fill-opacity="0.05"')
    b += path("M90 178 Q130 168 170 178 Q210 188 250 178 Q290 168 330 178 Q370 188 410 178 Q430 174 450 178", "none", sw=0,
              extra='stroke="#FF9F43" stroke-width="8" stroke-linecap="round"')
    b += path("M90 660 Q130 650 170 660 Q210 670 250 660 Q290 650 330 660 Q370 670 410 660 Q430 656 450 660", "none", sw=0,
              extra='stroke="#FF9F43" stroke-width="8" stroke-linecap="round"')
    b += ellipse(270, 650, 180, 26, "#FF9F43", extra='fill-opacity="0.22"')
    b += circle(104, 214, 14, "#FFEC9E", sw=4)
    for ry in (300, 460, 620):
        for wx in range(100, 460, 40):
            b += line(wx, ry - 2, wx + 8, ry + 10, 3, "#B8B2BE")
        b += rect(66, ry - 5, 408, 10, "#D8D2E0", rx=5, sw=3)
        b += rect(70, ry + 10, 400, 6, "#D8D2E0", rx=3, sw=2, extra='opacity="0.8"')
    # The control panel with its knobs and a happy face.
    b += rect(24, 8, 492, 104, "url(#s6_oven_panel)", rx=30)
    b += rect(44, 16, 452, 8, "#FFFFFF", rx=4, sw=0, extra='fill-opacity="0.8"')
    for kx in (88, 452):
        b += circle(kx, 60, 28, "#F5B731", sw=5)
        b += circle(kx, 56, 22, "#FFD84D", sw=0)
        b += line(kx, 56, kx, 38, 6)
        b += hilite(kx - 9, 47, 7, 3.5, -25, 0.6)
    b += face(270, 52, 0.85)
    for lx in (180, 360):
        b += circle(lx, 60, 10, "#6BCB4F", sw=4)
    return svg(540, 800, b, defs)

def door_closed():
    defs = vgrad("s6_door_face", "#FF9CC4", "#FF6FA5")
    # The face has a hole where the glass is, so the racks show through.
    b = path(rrect_path(6, 6, 428, 548, 30) + " " + rrect_path(84, 68, 288, 372, 24, clockwise=False), "url(#s6_door_face)")
    b += rect(20, 18, 400, 10, "#FFFFFF", rx=5, sw=0, extra='fill-opacity="0.4"')
    # A big warm window onto the racks.
    b += rect(84, 68, 288, 372, "#FFB070", rx=24, sw=0, extra='fill-opacity="0.25"')
    b += f'<rect x="77" y="61" width="302" height="386" rx="29" ry="29" fill="none" stroke="#E8457F" stroke-width="16"/>\n'
    b += rect(70, 54, 316, 400, "none", rx=34, sw=6)
    b += rect(84, 68, 288, 372, "none", rx=24, sw=4)
    b += path("M110 420 L200 90 L236 90 L146 420 Z", "#FFFFFF", sw=0, extra='fill-opacity="0.28"')
    b += path("M180 420 L262 120 L280 120 L198 420 Z", "#FFFFFF", sw=0, extra='fill-opacity="0.2"')
    # The handle, on the side away from the hinges.
    b += rect(14, 168, 24, 224, "#D8D2E0", rx=12, sw=5)
    b += rect(20, 178, 7, 196, "#FFFFFF", rx=3.5, sw=0, extra='fill-opacity="0.7"')
    # Hearts along the bottom.
    for hx in (140, 220, 300):
        b += path(f"M{hx} 520 C{hx-24} 504 {hx-18} 482 {hx} 492 C{hx+18} 482 {hx+24} 504 {hx} 520 Z", "#FFFDF7", sw=4)
    b += path("M24 536 L416 536 Q416 546 404 548 L36 548 Q24 546 24 536 Z", O, sw=0, extra='fill-opacity="0.12"')
    return svg(440, 560, b, defs)

def door_open():
    defs = vgrad("s6_door_inner", "#FFD3E4", "#FFB3D1")
    # Swung out towards us on its right-hand hinges: the near edge is taller.
    b = path("M10 60 L160 10 L160 670 L10 620 Z", "url(#s6_door_inner)", sw=6)
    b += path("M10 60 L30 54 L30 626 L10 620 Z", "#E8457F", sw=4)
    b += path("M56 110 L128 90 L128 560 L56 540 Z", "#FFB070", sw=4, extra='fill-opacity="0.35"')
    b += path("M70 130 L90 124 L90 520 L70 514 Z", "#FFFFFF", sw=0, extra='fill-opacity="0.35"')
    b += path("M150 16 L160 10 L160 670 L150 666 Z", O, sw=0, extra='fill-opacity="0.15"')
    for hy in (120, 560):
        b += rect(2, hy, 18, 44, "#D8D2E0", rx=6, sw=4)
    return svg(170, 680, b, defs)

# ---------------------------------------------------------------- background
def kitchen():
    defs = vgrad("s6_bg_wall", "#FFF8EA", "#FCE8CF") + vgrad("s6_bg_wood", "#F2C893", "#E8B77A")
    b = rect(0, 0, 1920, 900, "url(#s6_bg_wall)", sw=0)
    for x in range(0, 1920, 120):
        b += rect(x, 0, 60, 480, "#FFB3D1", sw=0, extra='fill-opacity="0.18"')
    b += rect(-10, 470, 1940, 14, "#FF6FA5", sw=5)
    # Tiles behind the counter and down to the floor.
    b += rect(0, 484, 1920, 416, "#D6F2E8", sw=0)
    for x in range(30, 1920, 80):
        b += line(x, 490, x, 900, 3, "#5FD3B3", 'opacity="0.45"')
    for y in range(560, 900, 80):
        b += line(0, y, 1920, y, 3, "#5FD3B3", 'opacity="0.45"')
    # A shelf with jars and a plant.
    b += rect(110, 330, 680, 24, "url(#s6_bg_wood)", rx=8, sw=5)
    for bx in (180, 720):
        b += path(f"M{bx-14} 354 L{bx+14} 354 L{bx} 384 Z", "#E8B77A", sw=4)
    jars = [(210, "#FFFDF7", "#FFB3D1"), (330, "#FFFDF7", "#7FD3FF"), (450, "#FFFDF7", "#FFD84D")]
    for jx, fill, lid in jars:
        b += rect(jx - 44, 226, 88, 104, fill, rx=20, sw=5)
        b += rect(jx - 48, 208, 96, 26, lid, rx=10, sw=5)
        b += rect(jx - 30, 262, 60, 40, lid, rx=8, sw=0, extra='fill-opacity="0.5"')
        b += rect(jx - 34, 240, 10, 70, "#FFFFFF", rx=5, sw=0, extra='fill-opacity="0.7"')
    b += path("M560 330 L574 268 L666 268 L680 330 Z", "#FF9F43", sw=5)
    for lx, ly, rot in ((600, 230, -30), (620, 210, 0), (640, 230, 30)):
        b += f'<ellipse cx="{lx}" cy="{ly}" rx="16" ry="40" fill="#6BCB4F" {st(4)} transform="rotate({rot} {lx} {ly + 30})"/>\n'
    # Hanging spoons and a whisk on a rail.
    b += rect(110, 120, 520, 14, "#B8B2BE", rx=7, sw=4)
    for hx in (180, 300, 420, 540):
        b += line(hx, 134, hx, 150, 4)
    b += rect(172, 150, 16, 90, "#E8B77A", rx=8, sw=4)
    b += ellipse(180, 260, 26, 34, "#E8B77A", sw=4)
    b += rect(292, 150, 16, 120, "#7A4A2E", rx=8, sw=4)
    for dx in (-22, -8, 8, 22):
        b += path(f"M300 270 Q{300 + dx * 2} 300 300 336", "none", sw=0, extra='stroke="#B8B2BE" stroke-width="5" fill="none" stroke-linecap="round"')
    b += path("M300 270 Q256 304 300 336 Q344 304 300 270", "none", sw=4)
    b += rect(412, 150, 16, 100, "#B39DFF", rx=8, sw=4)
    b += rect(396, 246, 48, 50, "#B39DFF", rx=12, sw=4)
    b += rect(532, 150, 16, 96, "#E8B77A", rx=8, sw=4)
    b += circle(540, 262, 26, "#E8B77A", sw=4)
    b += ellipse(540, 262, 14, 10, O, extra='fill-opacity="0.15"')
    # A cupcake poster beside the oven.
    b += rect(1722, 210, 130, 168, "#FFFDF7", rx=14)
    b += path("M1752 320 L1822 320 L1812 360 L1762 360 Z", "#5FD3B3", sw=4)
    b += path("M1746 322 C1740 290 1770 272 1787 280 C1804 272 1834 290 1828 322 Z", "#FF6FA5", sw=4)
    b += circle(1787, 270, 9, "#E8334F", sw=3)
    # The counter where the moulds wait: worktop at world y -2.07 (py 747).
    b += rect(-20, 744, 900, 26, "url(#s6_bg_wood)", rx=8, sw=6)
    b += rect(-10, 749, 880, 6, "#FFFFFF", sw=0, extra='fill-opacity="0.45"')
    b += rect(-10, 768, 870, 132, "#B39DFF", sw=6)
    for dx in (20, 300, 580):
        b += rect(dx, 786, 250, 96, "#C9B8FF", rx=14, sw=4)
        b += circle(dx + 125, 806, 8, "#FFD84D", sw=3)
    b += rect(-10, 870, 870, 12, O, sw=0, extra='fill-opacity="0.10"')
    # Floor.
    b += rect(0, 900, 1920, 180, "#FFF4E0", sw=0)
    b += line(-10, 900, 1930, 900, 5)
    for x in range(-100, 2000, 200):
        b += rect(x, 900, 100, 60, "#F4DDBD", sw=0)
        b += rect(x + 100, 960, 100, 60, "#F4DDBD", sw=0)
        b += rect(x, 1020, 100, 60, "#F4DDBD", sw=0)
    b += rect(0, 900, 1920, 26, O, sw=0, extra='fill-opacity="0.08"')
    return svg(1920, 1080, b, defs)

for n in TRAYS:
    write(OUT, f"s6_mould_{n}", mould(n))
write(OUT, "s6_oven", oven())
write(OUT, "s6_door_closed", door_closed())
write(OUT, "s6_door_open", door_open())
write(OUT, "s6_bg", kitchen())
