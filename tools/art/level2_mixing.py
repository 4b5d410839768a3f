#!/usr/bin/env python3
"""Makes the pictures of the mixing scene (s3_) in assets/sprites/level2/ and the
kitchen background kitchen_bg: the containers and their lids, the crate they
stand on, the egg, its halves and its cup, the bowl (its inside and its front),
the five layers that grow in it, the batter's turning frames and splashes, the
beater's three whisk frames, the lid shelf and the window.

Run from the repository root: python3 tools/art/level2_mixing.py
Style: docs/art-style.md (100 px = 1 world unit, outline #4A2E3A)."""
import math
import os
import sys
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites", "level2")
O = "#4A2E3A"
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgkit  # noqa: E402
from svgkit import ellipse_pts, face, hl, lin, poly, rad, st, svg  # noqa: E402
svgkit.OUT = OUT

# ---------------------------------------------------------------- the kitchen (shared by the level-2 kitchen scenes)
W, H = 1920, 1080
defs = (lin("kitchen_bg_wall", "#FFF8EA", "#FCE8CF") + lin("kitchen_bg_top", "#F7D3A0", "#E8B77A")
        + lin("kitchen_bg_door", "#FFC6DD", "#FFB3D1") + lin("kitchen_bg_tile", "#EEFAF5", "#DDF3EB"))
b = []
b.append(f'<rect x="0" y="0" width="{W}" height="740" fill="url(#kitchen_bg_wall)"/>')
# top trim
b.append('<rect x="0" y="0" width="1920" height="50" fill="#F6DCC0"/>')
b.append(f'<line x1="-10" y1="50" x2="1930" y2="50" {st(5)} opacity="0.35"/>')
# soft wallpaper dots
for row in range(4):
    for col in range(17):
        x = 60 + col * 120 + (60 if row % 2 else 0)
        y = 150 + row * 95
        b.append(f'<circle cx="{x}" cy="{y}" r="7" fill="#FFD9B8" opacity="0.55"/>')
# bunting in three swags
cols = ["#FF6FA5", "#FFD84D", "#5FD3B3", "#7FD3FF", "#B39DFF"]
k = 0
for sx in (0, 640, 1280):
    x0, x1 = sx - 10, sx + 650
    b.append(f'<path d="M{x0} 62 Q{(x0+x1)/2} 130 {x1} 62" fill="none" stroke="{O}" stroke-width="4" opacity="0.7"/>')
    for i in range(1, 9):
        t = i / 9
        x = x0 + (x1 - x0) * t
        y = (1 - t) ** 2 * 62 + 2 * (1 - t) * t * 130 + t * t * 62
        c = cols[k % len(cols)]; k += 1
        b.append(f'<path d="M{x-24:.0f} {y:.0f} L{x+24:.0f} {y:.0f} L{x:.0f} {y+52:.0f} Z" fill="{c}" {st(4)}/>')
        b.append(f'<path d="M{x-14:.0f} {y+6:.0f} L{x-4:.0f} {y+6:.0f} L{x-9:.0f} {y+20:.0f} Z" fill="#FFFFFF" opacity="0.45"/>')
# tiled backsplash
b.append('<rect x="0" y="520" width="1920" height="215" fill="url(#kitchen_bg_tile)"/>')
for x in range(-40, 1960, 96):
    b.append(f'<line x1="{x}" y1="528" x2="{x}" y2="735" stroke="#B7E3D3" stroke-width="4"/>')
for y in (616, 712):
    b.append(f'<line x1="-10" y1="{y}" x2="1930" y2="{y}" stroke="#B7E3D3" stroke-width="4"/>')
for x in range(8, 1960, 192):
    b.append(f'<path d="M{x+48} 556 l10 10 l-10 10 l-10 -10 Z" fill="#FFB3D1" opacity="0.8"/>')
b.append(f'<rect x="-10" y="512" width="1940" height="16" fill="#5FD3B3" {st(5)}/>')
b.append('<rect x="-10" y="516" width="1940" height="4" fill="#FFFFFF" opacity="0.45"/>')
# worktop: surface, then the front lip
b.append(f'<rect x="-10" y="730" width="1940" height="125" fill="url(#kitchen_bg_top)" {st(6)}/>')
for x in range(40, 1920, 230):
    b.append(f'<path d="M{x} 760 Q{x+60} 752 {x+120} 762" fill="none" stroke="#C98F54" stroke-width="3" opacity="0.45"/>')
    b.append(f'<path d="M{x+90} 812 Q{x+150} 804 {x+200} 814" fill="none" stroke="#C98F54" stroke-width="3" opacity="0.35"/>')
b.append('<rect x="-10" y="736" width="1940" height="10" fill="#FFFFFF" opacity="0.35"/>')
b.append(f'<rect x="-10" y="850" width="1940" height="34" fill="#D9A063" {st(6)}/>')
b.append('<rect x="-10" y="856" width="1940" height="5" fill="#FFFFFF" opacity="0.35"/>')
# cupboards
b.append('<rect x="0" y="884" width="1920" height="200" fill="#FFF4E0"/>')
for i in range(7):
    x = -90 + i * 300
    b.append(f'<rect x="{x+14}" y="900" width="272" height="200" rx="22" ry="22" fill="url(#kitchen_bg_door)" {st(6)}/>')
    b.append(f'<rect x="{x+44}" y="930" width="212" height="170" rx="16" ry="16" fill="none" stroke="#E8457F" stroke-width="4" opacity="0.55"/>')
    b.append(hl(x + 80, 940, 26, 8, -10, 0.4))
    b.append(f'<circle cx="{x+150}" cy="950" r="13" fill="#FFD84D" {st(4)}/>')
    b.append('<circle cx="{0}" cy="946" r="4" fill="#FFFFFF" opacity="0.7"/>'.format(x + 146))
b.append(f'<line x1="-10" y1="886" x2="1930" y2="886" {st(5)} opacity="0.3"/>')
svg("kitchen_bg", W, H, "\n".join(b) + "\n", defs)

# ---------------------------------------------------------------- containers, lids, crate, egg, lid shelf
def glass_hl(x, y0, y1, w=8):
    return f'<path d="M{x} {y0} Q{x-2} {(y0+y1)/2} {x} {y1} L{x+w} {y1-6} Q{x+w-2} {(y0+y1)/2} {x+w} {y0+6} Z" fill="#FFFFFF" opacity="0.65"/>\n'

# ---- sugar jar 130 x 160
b = ""
b += f'<path d="M26 30 L104 30 Q124 34 124 58 L124 138 Q124 154 108 154 L22 154 Q6 154 6 138 L6 58 Q6 34 26 30 Z" fill="#E6F6FF" {st(6)}/>\n'
b += '<path d="M12 66 Q30 54 48 63 Q66 72 84 61 Q102 52 118 63 L118 137 Q118 148 106 148 L24 148 Q12 148 12 137 Z" fill="#FFFFFF"/>\n'
for (x, y) in [(26, 74), (44, 70), (92, 70), (108, 76), (30, 140), (100, 142), (70, 74)]:
    b += f'<rect x="{x-3}" y="{y-3}" width="6" height="6" rx="1.5" fill="#CFE9FA" transform="rotate(20 {x} {y})"/>\n'
b += f'<rect x="20" y="86" width="90" height="48" rx="14" fill="#7FD3FF" {st(4)}/>\n'
b += face(65, 104, 0.62)
b += f'<rect x="26" y="8" width="78" height="24" rx="7" fill="#CDEBFA" {st(5)}/>\n'
b += '<ellipse cx="65" cy="13" rx="33" ry="4" fill="#FFFFFF" opacity="0.9"/>\n'
b += glass_hl(14, 44, 124)
b += f'<path d="M116 46 Q120 52 120 60 L120 136 Q120 148 110 150 L104 150 Q114 120 114 60 Z" fill="{O}" opacity="0.12"/>\n'
svg("s3_sugar", 130, 160, b)

# ---- flour canister 130 x 160
b = ""
b += f'<rect x="8" y="26" width="114" height="128" rx="20" fill="#FFFDF7" {st(6)}/>\n'
b += f'<path d="M9 100 L121 100 L121 134 Q121 152 103 152 L27 152 Q9 152 9 134 Z" fill="#FFB3D1"/>\n'
b += f'<line x1="9" y1="100" x2="121" y2="100" {st(4)}/>\n'
# wheat on the band
b += f'<path d="M65 146 L65 108" {st(4, "#C98F54")}/>\n'
for i, y in enumerate((112, 122, 132)):
    b += f'<ellipse cx="58" cy="{y}" rx="5" ry="8" fill="#F5B731" transform="rotate(-30 58 {y})" {st(2.5)}/>\n'
    b += f'<ellipse cx="72" cy="{y}" rx="5" ry="8" fill="#F5B731" transform="rotate(30 72 {y})" {st(2.5)}/>\n'
b += face(65, 62, 0.7)
b += f'<rect x="14" y="10" width="102" height="22" rx="7" fill="#FFE3EE" {st(5)}/>\n'
b += '<ellipse cx="65" cy="14" rx="44" ry="4" fill="#FFF4E0"/>\n'
b += hl(30, 48, 8, 16, -10, 0.55)
b += f'<path d="M112 34 Q118 40 118 50 L118 134 Q118 148 106 150 L100 150 Q112 120 112 50 Z" fill="{O}" opacity="0.12"/>\n'
svg("s3_flour", 130, 160, b)

# ---- baking powder tin 110 x 100
b = ""
b += f'<rect x="6" y="16" width="98" height="80" rx="12" fill="#FFFFFF" {st(6)}/>\n'
b += '<path d="M9 19 L101 19 L101 34 L9 34 Z" fill="#E8457F"/>\n'
b += '<path d="M9 78 L101 78 L101 84 Q101 93 92 93 L18 93 Q9 93 9 84 Z" fill="#E8457F"/>\n'
b += f'<line x1="8" y1="34" x2="102" y2="34" {st(3)}/>\n<line x1="8" y1="78" x2="102" y2="78" {st(3)}/>\n'
b += face(55, 52, 0.62)
b += f'<rect x="10" y="6" width="90" height="16" rx="6" fill="#F3E8EE" {st(5)}/>\n'
b += '<ellipse cx="55" cy="10" rx="38" ry="3" fill="#FFFFFF"/>\n'
b += hl(22, 52, 5, 12, -10, 0.5)
b += f'<rect x="92" y="36" width="8" height="40" fill="{O}" opacity="0.12"/>\n'
svg("s3_powder", 110, 100, b)

# ---- milk bottle 100 x 160
b = ""
b += f'<path d="M36 10 L64 10 L64 40 Q92 52 92 76 L92 140 Q92 154 78 154 L22 154 Q8 154 8 140 L8 76 Q8 52 36 40 Z" fill="#FFFFFF" {st(6)}/>\n'
b += f'<path d="M11 98 Q30 90 50 98 Q70 106 89 98 L89 140 Q89 151 78 151 L22 151 Q11 151 11 140 Z" fill="#7FD3FF"/>\n'
b += f'<path d="M11 98 Q30 90 50 98 Q70 106 89 98" fill="none" {st(3)}/>\n'
b += f'<path d="M50 112 Q58 124 58 130 Q58 138 50 138 Q42 138 42 130 Q42 124 50 112 Z" fill="#FFFFFF" {st(2.5)}/>\n'
b += face(50, 70, 0.62)
b += f'<rect x="34" y="8" width="32" height="10" rx="4" fill="#EAF6FF" {st(4)}/>\n'
b += glass_hl(16, 66, 130, 7)
b += f'<path d="M84 62 Q88 70 88 80 L88 140 Q88 150 80 151 L76 151 Q84 120 84 80 Z" fill="{O}" opacity="0.12"/>\n'
svg("s3_milk", 100, 160, b)

# ---- lids
def lid(name, w, h, face_c, rim_c, knob_c, knob=True, ridges=False):
    b = ""
    top = 14 if knob else 6
    if knob:
        b += f'<rect x="{w/2-14}" y="4" width="28" height="16" rx="7" fill="{knob_c}" {st(4)}/>\n'
    b += f'<rect x="6" y="{top}" width="{w-12}" height="{h-top-6}" rx="10" fill="{face_c}" {st(5)}/>\n'
    b += f'<rect x="9" y="{h-16}" width="{w-18}" height="7" rx="3" fill="{rim_c}" opacity="0.55"/>\n'
    if ridges:
        for x in range(16, w - 12, 9):
            b += f'<line x1="{x}" y1="{top+6}" x2="{x}" y2="{h-12}" stroke="{rim_c}" stroke-width="3" opacity="0.6"/>\n'
    b += f'<rect x="16" y="{top+4}" width="{w*0.35:.0f}" height="5" rx="2.5" fill="#FFFFFF" opacity="0.55"/>\n'
    svg(name, w, h, b)

lid("s3_lid_sugar", 140, 46, "#7FD3FF", "#3A9BDC", "#3A9BDC", ridges=True)
lid("s3_lid_flour", 140, 46, "#FF6FA5", "#E8457F", "#FFD84D")
lid("s3_lid_powder", 120, 36, "#E8457F", "#B52E62", "#E8457F", knob=False)
lid("s3_cap_milk", 60, 40, "#3A9BDC", "#256FA3", "#3A9BDC", knob=False, ridges=True)

# ---- crate the jars stand on: 380 x 95
b = ""
b += f'<rect x="6" y="6" width="368" height="83" rx="10" fill="#E8B77A" {st(6)}/>\n'
b += '<rect x="9" y="9" width="362" height="14" rx="6" fill="#F7D3A0"/>\n'
b += f'<line x1="8" y1="26" x2="372" y2="26" {st(4)} opacity="0.6"/>\n'
for x in (130, 250):
    b += f'<line x1="{x}" y1="28" x2="{x}" y2="86" stroke="#C98F54" stroke-width="4"/>\n'
for cx in (68, 190, 312):
    b += f'<path d="M{cx} 70 C{cx-26} 54 {cx-18} 36 {cx} 46 C{cx+18} 36 {cx+26} 54 {cx} 70 Z" fill="#FF6FA5" {st(4)}/>\n'
    b += f'<ellipse cx="{cx-8}" cy="48" rx="4" ry="3" fill="#FFFFFF" opacity="0.6"/>\n'
b += f'<rect x="9" y="74" width="362" height="12" rx="5" fill="{O}" opacity="0.12"/>\n'
svg("s3_crate", 380, 95, b)

# ---- egg, its two halves, its cup
EGG = "M45 4 C72 4 86 48 86 72 C86 96 68 111 45 111 C22 111 4 96 4 72 C4 48 18 4 45 4 Z"
b = f'<path d="{EGG}" fill="#FFF4E0" {st(5)}/>\n' + hl(30, 32, 9, 16, -20, 0.7) + face(45, 70, 0.7)
b += f'<path d="M78 60 Q84 80 78 96 Q68 108 52 110 Q76 92 78 60 Z" fill="{O}" opacity="0.1"/>\n'
svg("s3_egg", 90, 115, b)
zig = [(4, 52)]
for i in range(1, 9):
    zig.append((4 + i * 82 / 8, 52 + (9 if i % 2 else 0)))
b = f'<path d="M46 4 C73 4 86 34 86 52 ' + " ".join(f"L{x:.1f} {y:.1f}" for x, y in reversed(zig)) + ' C4 34 19 4 46 4 Z" fill="#FFF4E0" ' + st(5) + '/>\n'
b += hl(30, 24, 8, 12, -20, 0.7)
svg("s3_egg_top", 92, 64, b)
zz = [(4 + i * 82 / 8, 10 + (0 if i % 2 else 9)) for i in range(9)]
b = f'<ellipse cx="46" cy="20" rx="28" ry="14" fill="#FFD84D" {st(4)}/>\n' + hl(38, 15, 8, 4, -10, 0.7)
b += '<path d="M' + " L".join(f"{x:.1f} {y:.1f}" for x, y in zz) + f' C86 40 70 66 46 66 C22 66 4 40 4 10 Z" fill="#FFF4E0" {st(5)}/>\n'
b += f'<path d="M78 34 Q78 56 56 64 Q72 48 74 30 Z" fill="{O}" opacity="0.1"/>\n'
svg("s3_egg_bottom", 92, 70, b)
b = f'<path d="M10 8 L90 8 Q88 40 64 46 L64 52 L80 52 Q88 52 88 58 L12 58 Q12 52 20 52 L36 52 L36 46 Q12 40 10 8 Z" fill="#5FD3B3" {st(5)}/>\n'
b += f'<rect x="16" y="12" width="22" height="5" rx="2.5" fill="#FFFFFF" opacity="0.55"/>\n'
svg("s3_eggcup", 100, 64, b)

# ---- shelf for the lids: 220 x 60, plank top at y 6
b = f'<path d="M40 30 L40 56 L70 30 Z" fill="#C98F54" {st(4)}/>\n<path d="M180 30 L180 56 L150 30 Z" fill="#C98F54" {st(4)}/>\n'
b += f'<rect x="6" y="6" width="208" height="26" rx="8" fill="#E8B77A" {st(5)}/>\n<rect x="10" y="9" width="200" height="6" rx="3" fill="#FFFFFF" opacity="0.4"/>\n'
svg("s3_lid_shelf", 220, 60, b)

svg("s3_blank", 10, 10, "")

# ---------------------------------------------------------------- the bowl, its layers, the batter and its splashes
W, H = 460, 290
CX, CY, RX, RY, IRX, IRY = 230, 55, 215, 52, 200, 44

def arc(cx, cy, rx, ry, a0, a1, n=28):
    return ellipse_pts(cx, cy, rx, ry, a0, a1, n)

def path(pts, close=True):
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts)
    return d + (" Z" if close else "")

body = ("M15 55 " + " ".join(f"L{x:.1f} {y:.1f}" for x, y in arc(CX, CY, RX, RY, 180, 0)[::-1][::-1])
        + " C445 200 330 262 230 262 C130 262 15 200 15 55 Z")
# lower arc from left (180 deg) to right (0 deg) through the bottom (90 deg, y down)
lower = arc(CX, CY, RX, RY, 180, 0)
lower_in = arc(CX, CY, IRX, IRY, 180, 0)
bowl_d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in lower) + " C445 200 330 262 230 262 C130 262 15 200 15 55 Z"
silhouette = "M15 55 " + " ".join(f"L{x:.1f} {y:.1f}" for x, y in arc(CX, CY, RX, RY, 180, 360)) + " C445 200 330 262 230 262 C130 262 15 200 15 55 Z"

defs_f = lin("s3_bowl_wall", "#CDBFFF", "#A58CF7") + rad("s3_bowl_shine", "#E4DBFF", "#B39DFF", "30%", "20%", "80%")
foot = f'<rect x="150" y="238" width="160" height="44" rx="16" fill="#7E5BD6" {st(6)}/>\n'
front = foot
front += f'<path d="{bowl_d}" fill="url(#s3_bowl_wall)" {st(6)}/>\n'
# the front half of the lip
ring = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in lower) + " L" + " L".join(f"{x:.1f} {y:.1f}" for x, y in lower_in[::-1]) + " Z"
front += f'<path d="{ring}" fill="#E1D8FF" {st(5)}/>\n'
front += '<path d="M40 110 Q60 190 130 226 Q80 210 52 160 Z" fill="#FFFFFF" opacity="0.4"/>\n'
front += hl(78, 128, 16, 34, -30, 0.35)
front += f'<path d="M420 110 Q410 200 300 250 Q360 240 400 190 Q425 150 420 110 Z" fill="{O}" opacity="0.14"/>\n'
front += face(230, 162, 1.35)
# little hearts on the wall
for hx, hy in ((110, 190), (352, 188)):
    front += f'<path d="M{hx} {hy+10} C{hx-14} {hy} {hx-9} {hy-10} {hx} {hy-4} C{hx+9} {hy-10} {hx+14} {hy} {hx} {hy+10} Z" fill="#FF6FA5" {st(3)}/>\n'
svg("s3_bowl", W, H, front, defs_f)

defs_b = lin("s3_bowl_inside", "#7E5BD6", "#B7A6FF")
back = f'<path d="{silhouette}" fill="#B39DFF" {st(6)}/>\n'
back += f'<ellipse cx="{CX}" cy="{CY}" rx="{RX}" ry="{RY}" fill="#E1D8FF" {st(5)}/>\n'
back += f'<ellipse cx="{CX}" cy="{CY}" rx="{IRX}" ry="{IRY}" fill="url(#s3_bowl_inside)" {st(4)}/>\n'
back += f'<ellipse cx="{CX}" cy="{CY+6}" rx="{IRX-30}" ry="{IRY-14}" fill="#FFFFFF" opacity="0.08"/>\n'
svg("s3_bowl_back", W, H, back, defs_b)

# ---- bowl layers: ellipses (rx, ry in units) with a few marks on top
def layer(name, rx, ry, fill, marks, defs=""):
    w, h = int(rx * 200 + 12), int(ry * 200 + 12)
    cx, cy, ex, ey = w / 2, h / 2, rx * 100, ry * 100
    b = f'<ellipse cx="{cx}" cy="{cy}" rx="{ex}" ry="{ey}" fill="{fill}" {st(4)}/>\n'
    b += marks(cx, cy, ex, ey)
    svg(name, w, h, b, defs)

def sugar_marks(cx, cy, ex, ey):
    out = ""
    for i, (fx, fy) in enumerate([(-0.6, -0.3), (-0.3, -0.5), (0.1, -0.35), (0.45, -0.5), (0.7, -0.2), (-0.1, -0.6), (0.3, -0.1), (-0.45, -0.05)]):
        x, y = cx + fx * ex, cy + fy * ey
        out += f'<rect x="{x-4:.1f}" y="{y-4:.1f}" width="8" height="8" rx="2" fill="#CFE9FA" transform="rotate({20+i*17} {x:.1f} {y:.1f})"/>\n'
    out += f'<path d="M{cx-18} {cy-ey*0.55:.1f} l4 -10 l4 10 l10 4 l-10 4 l-4 10 l-4 -10 l-10 -4 Z" fill="#FFFFFF" stroke="#CFE9FA" stroke-width="2"/>\n'
    return out
layer("s3_layer_sugar", 1.45, 0.36, "#FFFFFF", sugar_marks)

def flour_marks(cx, cy, ex, ey):
    out = f'<ellipse cx="{cx-ex*0.25:.1f}" cy="{cy-ey*0.35:.1f}" rx="{ex*0.35:.1f}" ry="{ey*0.28:.1f}" fill="#FFFDF7"/>\n'
    for fx, fy in [(-0.6, -0.2), (0.2, -0.5), (0.55, -0.25), (-0.2, -0.65), (0.75, -0.05)]:
        out += f'<circle cx="{cx+fx*ex:.1f}" cy="{cy+fy*ey:.1f}" r="4" fill="#EBD5B5"/>\n'
    return out
layer("s3_layer_flour", 1.58, 0.38, "#FFF1D8", flour_marks)

def egg_marks(cx, cy, ex, ey):
    out = f'<ellipse cx="{cx-ex*0.1:.1f}" cy="{cy-ey*0.3:.1f}" rx="34" ry="16" fill="#FFD84D" {st(4)}/>\n'
    out += f'<ellipse cx="{cx-ex*0.1-10:.1f}" cy="{cy-ey*0.3-6:.1f}" rx="9" ry="4" fill="#FFFFFF" opacity="0.75"/>\n'
    out += f'<ellipse cx="{cx+ex*0.45:.1f}" cy="{cy-ey*0.45:.1f}" rx="26" ry="12" fill="#FFD84D" {st(4)}/>\n'
    out += f'<ellipse cx="{cx+ex*0.45-8:.1f}" cy="{cy-ey*0.45-4:.1f}" rx="7" ry="3" fill="#FFFFFF" opacity="0.75"/>\n'
    return out
layer("s3_layer_egg", 1.68, 0.39, "#FFF8E4", egg_marks)

def powder_marks(cx, cy, ex, ey):
    out = ""
    for fx, fy in [(-0.7, -0.15), (-0.4, -0.5), (-0.05, -0.3), (0.3, -0.6), (0.6, -0.3), (0.15, -0.1), (-0.25, -0.05)]:
        out += f'<circle cx="{cx+fx*ex:.1f}" cy="{cy+fy*ey:.1f}" r="5" fill="#FFFFFF"/>\n'
    return out
layer("s3_layer_powder", 1.76, 0.40, "#FFD3E4", powder_marks)

def milk_marks(cx, cy, ex, ey):
    out = f'<ellipse cx="{cx}" cy="{cy}" rx="{ex*0.7:.1f}" ry="{ey*0.62:.1f}" fill="none" stroke="#D6ECFF" stroke-width="5"/>\n'
    out += f'<ellipse cx="{cx}" cy="{cy}" rx="{ex*0.38:.1f}" ry="{ey*0.32:.1f}" fill="none" stroke="#D6ECFF" stroke-width="5"/>\n'
    out += f'<ellipse cx="{cx-ex*0.45:.1f}" cy="{cy-ey*0.55:.1f}" rx="30" ry="6" fill="#FFFFFF"/>\n'
    return out
layer("s3_layer_milk", 1.84, 0.41, "#F7FBFF", milk_marks)

# ---- the batter: base frames with a turning swirl
def spiral(cx, cy, ex, ey, turn, n=60):
    pts = []
    for i in range(n + 1):
        t = i / n
        a = math.radians(turn) + t * 2.6 * math.pi
        r = 0.12 + 0.78 * t
        pts.append((cx + math.cos(a) * r * ex, cy + math.sin(a) * r * ey))
    return "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts)

RXb, RYb = 1.86, 0.42
w, h = int(RXb * 200 + 12), int(RYb * 200 + 12)
cx, cy, ex, ey = w / 2, h / 2, RXb * 100, RYb * 100
for i, turn in enumerate((0, 90, 180, 270)):
    b = f'<ellipse cx="{cx}" cy="{cy}" rx="{ex}" ry="{ey}" fill="#FFE39A" {st(4)}/>\n'
    b += f'<path d="{spiral(cx, cy, ex * 0.85, ey * 0.85, turn)}" fill="none" stroke="#F5C35C" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>\n'
    b += f'<path d="{spiral(cx, cy, ex * 0.85, ey * 0.85, turn + 180)}" fill="none" stroke="#FFF3C9" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>\n'
    svg(f"s3_batter_{i+1}", w, h, b)
b = f'<ellipse cx="{cx}" cy="{cy}" rx="{ex}" ry="{ey}" fill="#FFE39A" {st(4)}/>\n'
b += f'<ellipse cx="{cx}" cy="{cy+4}" rx="{ex*0.6:.1f}" ry="{ey*0.45:.1f}" fill="#FFD97A"/>\n'
b += f'<path d="M{cx-30} {cy-4} Q{cx} {cy-26} {cx+30} {cy-4}" fill="none" stroke="#F5C35C" stroke-width="7" stroke-linecap="round"/>\n'
b += f'<ellipse cx="{cx-ex*0.5:.1f}" cy="{cy-ey*0.5:.1f}" rx="40" ry="7" fill="#FFFFFF" opacity="0.75"/>\n'
b += f'<ellipse cx="{cx+ex*0.35:.1f}" cy="{cy-ey*0.55:.1f}" rx="16" ry="4" fill="#FFFFFF" opacity="0.7"/>\n'
svg("s3_batter_done", w, h, b)

# ---- splashes of batter flying up around the whisks (70 x 70)
def drop(x, y, r):
    return f'<path d="M{x} {y-r*1.5:.1f} Q{x+r:.1f} {y-r*0.2:.1f} {x+r:.1f} {y+r*0.3:.1f} Q{x+r:.1f} {y+r:.1f} {x} {y+r:.1f} Q{x-r:.1f} {y+r:.1f} {x-r:.1f} {y+r*0.3:.1f} Q{x-r:.1f} {y-r*0.2:.1f} {x} {y-r*1.5:.1f} Z" fill="#FFE39A" {st(3)}/>\n'
svg("s3_splash_1", 70, 70, f'<path d="M14 62 Q35 40 56 62 Z" fill="#FFE39A" {st(3)}/>\n' + drop(35, 40, 6))
svg("s3_splash_2", 70, 70, f'<path d="M10 64 Q18 44 24 52 Q30 30 35 44 Q42 26 46 50 Q52 42 60 64 Z" fill="#FFE39A" {st(3)}/>\n' + drop(20, 22, 5) + drop(50, 16, 6))
svg("s3_splash_3", 70, 70, drop(22, 40, 5) + drop(48, 30, 6) + drop(34, 56, 4))

# ---------------------------------------------------------------- the beater
def whisk(x, phase):
    out = f'<rect x="{x-6}" y="150" width="12" height="64" rx="5" fill="#C9D3DE" {st(4)}/>\n'
    top, bot, half = 210, 300, 22
    for i in range(3):
        w = half * math.cos(phase + i * math.pi / 3)
        d = (f"M{x} {top} C{x+w*1.5:.1f} {top+22} {x+w*1.2:.1f} {bot:.1f} {x} {bot} "
             f"C{x-w*1.2:.1f} {bot:.1f} {x-w*1.5:.1f} {top+22} {x} {top}")
        out += f'<path d="{d}" fill="none" stroke="{O}" stroke-width="8" stroke-linecap="round"/>\n'
        out += f'<path d="{d}" fill="none" stroke="#E9EEF4" stroke-width="4" stroke-linecap="round"/>\n'
    out += f'<rect x="{x-9}" y="204" width="18" height="12" rx="5" fill="#9AA8B8" {st(3)}/>\n'
    return out

defs = lin("s3_beater_body", "#FF9CC4", "#FF6FA5")
for i, ph in enumerate((0.0, math.pi / 9, 2 * math.pi / 9)):
    b = ""
    b += whisk(54, ph) + whisk(120, ph + 0.5)
    # handle: an outlined stroke
    hd = "M120 78 Q126 22 178 20 Q232 20 238 78"
    b += f'<path d="{hd}" fill="none" stroke="{O}" stroke-width="34" stroke-linecap="round"/>\n'
    b += f'<path d="{hd}" fill="none" stroke="#E8457F" stroke-width="22" stroke-linecap="round"/>\n'
    b += f'<path d="M136 60 Q142 34 172 32" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.5"/>\n'
    b += f'<rect x="30" y="70" width="232" height="96" rx="46" fill="url(#s3_beater_body)" {st(6)}/>\n'
    b += hl(80, 92, 26, 9, -10, 0.5)
    b += f'<path d="M250 120 Q246 156 212 162 L100 162 Q200 150 250 120 Z" fill="{O}" opacity="0.12"/>\n'
    b += face(170, 112, 0.95)
    b += f'<circle cx="232" cy="96" r="11" fill="#FFD84D" {st(4)}/>\n<circle cx="229" cy="93" r="3.5" fill="#FFFFFF" opacity="0.7"/>\n'
    svg(f"s3_beater_{i+1}", 270, 310, b, defs)

# ---------------------------------------------------------------- the window
defs = lin("s3_window_sky", "#9FDFFF", "#DDF4FF")
b = f'<rect x="14" y="10" width="312" height="236" rx="22" fill="#5FD3B3" {st(6)}/>\n'
b += f'<rect x="36" y="30" width="268" height="196" rx="10" fill="url(#s3_window_sky)" {st(4)}/>\n'
b += '<path d="M36 190 Q110 150 190 178 Q250 196 304 166 L304 216 Q304 226 294 226 L46 226 Q36 226 36 216 Z" fill="#8EDB7A"/>\n'
b += f'<circle cx="250" cy="76" r="22" fill="#FFD84D" {st(4)}/>\n'
b += '<path d="M70 96 Q70 78 90 80 Q96 64 114 70 Q130 62 136 80 Q152 82 150 96 Z" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="4" stroke-linejoin="round"/>\n'
b += f'<line x1="170" y1="30" x2="170" y2="226" {st(6)}/>\n<line x1="36" y1="128" x2="304" y2="128" {st(6)}/>\n'
b += f'<line x1="170" y1="30" x2="170" y2="226" stroke="#5FD3B3" stroke-width="2"/>\n'
b += '<path d="M50 40 L76 40 L52 88 Z" fill="#FFFFFF" opacity="0.45"/>\n'
b += f'<rect x="4" y="240" width="332" height="30" rx="10" fill="#E8B77A" {st(6)}/>\n<rect x="10" y="244" width="320" height="6" rx="3" fill="#FFFFFF" opacity="0.4"/>\n'
# a little flower pot on the sill
b += f'<path d="M226 206 L266 206 L260 240 L232 240 Z" fill="#FF9F43" {st(4)}/>\n'
b += f'<line x1="246" y1="206" x2="246" y2="178" {st(4, "#3FA34D")}/>\n'
b += f'<circle cx="246" cy="172" r="12" fill="#FF6FA5" {st(4)}/>\n<circle cx="246" cy="172" r="4" fill="#FFD84D"/>\n'
svg("s3_window", 340, 276, b, defs)
