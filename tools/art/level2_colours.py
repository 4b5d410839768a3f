#!/usr/bin/env python3
"""Makes the pictures of the mould colour-filling scene (s4_) in
assets/sprites/level2/: the filler and its wheel, the moulds (their inside and
four coloured fronts), the batter and the four colour tops, the colour bottles,
the spoon, the bottle's stand and the shelf. The scene's background is the
kitchen of tools/art/level2_mixing.py.

Run from the repository root: python3 tools/art/level2_colours.py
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

# ---------------------------------------------------------------- the filler and its wheel
def filler():
    W, H = 280, 420
    defs = lin("s4_filler_glass", "#F2FAFF", "#D6EEFB") + lin("s4_filler_metal", "#E9EEF4", "#B9C5D2")
    b = ""
    # pipe up out of view, and a hanger plate
    b += f'<rect x="122" y="-10" width="36" height="60" fill="url(#s4_filler_metal)" {st(5)}/>\n'
    b += f'<rect x="96" y="40" width="88" height="26" rx="10" fill="#B39DFF" {st(5)}/>\n'
    # axle stub for the wheel, on the right
    b += f'<rect x="236" y="148" width="44" height="22" rx="8" fill="url(#s4_filler_metal)" {st(4)}/>\n'
    # tank
    b += f'<rect x="14" y="60" width="252" height="230" rx="44" fill="url(#s4_filler_glass)" {st(6)}/>\n'
    b += '<path d="M20 150 Q80 132 140 150 Q200 168 260 150 L260 246 Q260 284 222 284 L58 284 Q20 284 20 246 Z" fill="#FFE39A"/>\n'
    b += f'<path d="M20 150 Q80 132 140 150 Q200 168 260 150" fill="none" {st(4)}/>\n'
    b += face(140, 205, 1.05)
    b += '<path d="M34 96 Q30 150 40 230 L54 230 Q46 150 50 96 Z" fill="#FFFFFF" opacity="0.7"/>\n'
    b += f'<rect x="14" y="60" width="252" height="230" rx="44" fill="none" {st(6)}/>\n'
    # funnel and nozzle
    b += f'<path d="M70 284 L210 284 L160 360 L120 360 Z" fill="url(#s4_filler_metal)" {st(6)}/>\n'
    b += f'<rect x="114" y="356" width="52" height="52" rx="10" fill="#FF6FA5" {st(5)}/>\n'
    b += f'<rect x="124" y="400" width="32" height="14" rx="5" fill="#E8457F" {st(4)}/>\n'
    b += '<rect x="122" y="362" width="12" height="30" rx="5" fill="#FFFFFF" opacity="0.5"/>\n'
    svg("s4_filler", W, H, b, defs)

def gol():
    b = ""
    cx = cy = 70
    b += f'<circle cx="{cx}" cy="{cy}" r="62" fill="#FFD84D" {st(6)}/>\n'
    b += f'<circle cx="{cx}" cy="{cy}" r="44" fill="#FFF4C7" {st(4)}/>\n'
    for i in range(6):
        a = math.radians(i * 60 + 15)
        x1, y1 = cx + 12 * math.cos(a), cy + 12 * math.sin(a)
        x2, y2 = cx + 50 * math.cos(a), cy + 50 * math.sin(a)
        c = "#FF6FA5" if i % 2 == 0 else "#5FD3B3"
        b += f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{O}" stroke-width="18" stroke-linecap="round"/>\n'
        b += f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{c}" stroke-width="9" stroke-linecap="round"/>\n'
        hx, hy = cx + 55 * math.cos(a), cy + 55 * math.sin(a)
        b += f'<circle cx="{hx:.1f}" cy="{hy:.1f}" r="9" fill="{c}" {st(4)}/>\n'
    b += f'<circle cx="{cx}" cy="{cy}" r="16" fill="#B39DFF" {st(5)}/>\n'
    b += '<circle cx="65" cy="65" r="5" fill="#FFFFFF" opacity="0.7"/>\n'
    b += hl(40, 34, 14, 6, -35, 0.6)
    svg("s4_gol", 140, 140, b)

# ---------------------------------------------------------------- the moulds
MW, MH = 230, 190
RCX, RCY, RRX, RRY, IRX, IRY = 115, 29, 108, 24, 98, 19

def arcpts(cx, cy, rx, ry, a0, a1, n=28):
    return ellipse_pts(cx, cy, rx, ry, a0, a1, n)

def mould_front(name, face_c, rim_c, light):
    lower = arcpts(RCX, RCY, RRX, RRY, 180, 0)
    lower_in = arcpts(RCX, RCY, IRX, IRY, 180, 0)
    # fluted wall from the rim down to a narrower base
    wall = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in lower) + " L200 176 Q200 184 190 184 L40 184 Q30 184 30 176 Z"
    defs = lin(name + "_wall", light, face_c, vertical=False)
    b = f'<path d="{wall}" fill="url(#{name}_wall)" {st(6)}/>\n'
    for i in range(1, 8):
        t = i / 8
        xt = 7 + 216 * t
        xb = 30 + 170 * t
        yt = RCY + RRY * math.sqrt(max(0, 1 - ((xt - RCX) / RRX) ** 2)) + 4
        b += f'<line x1="{xt:.1f}" y1="{yt:.1f}" x2="{xb:.1f}" y2="178" stroke="{rim_c}" stroke-width="4" opacity="0.55"/>\n'
    ring = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in lower) + " L" + " L".join(f"{x:.1f} {y:.1f}" for x, y in lower_in[::-1]) + " Z"
    b += f'<path d="{ring}" fill="{rim_c}" {st(5)}/>\n'
    b += '<path d="M20 60 Q30 120 44 170 L58 170 Q42 120 36 60 Z" fill="#FFFFFF" opacity="0.45"/>\n'
    b += f'<path d="M204 66 Q196 130 190 176 L176 176 Q190 130 196 66 Z" fill="{O}" opacity="0.13"/>\n'
    b += face(115, 112, 0.9)
    svg(name, MW, MH, b, defs)

def mould_back():
    silhouette = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in arcpts(RCX, RCY, RRX, RRY, 180, 360)) + " L223 29 L200 176 L30 176 Z"
    defs = lin("s4_mould_inside", "#9AA6B5", "#E3E8EF")
    b = f'<path d="{silhouette}" fill="#C9D3DE" {st(6)}/>\n'
    b += f'<ellipse cx="{RCX}" cy="{RCY}" rx="{RRX}" ry="{RRY}" fill="#E9EEF4" {st(5)}/>\n'
    b += f'<ellipse cx="{RCX}" cy="{RCY}" rx="{IRX}" ry="{IRY}" fill="url(#s4_mould_inside)" {st(4)}/>\n'
    svg("s4_mould_back", MW, MH, b, defs)

def surface(name, fill, marks=""):
    # the batter's top, just below the rim: an ellipse the size of the opening
    w, h = 2 * IRX + 8, 2 * IRY + 8
    b = f'<ellipse cx="{w/2}" cy="{h/2}" rx="{IRX-2}" ry="{IRY-2}" fill="{fill}" {st(3)}/>\n' + marks
    svg(name, w, h, b)

def swirl(cx, cy, rx, ry, color, width=6, turn=0):
    pts = []
    for i in range(41):
        t = i / 40
        a = math.radians(turn) + t * 2.3 * math.pi
        r = 0.15 + 0.7 * t
        pts.append((cx + math.cos(a) * r * rx, cy + math.sin(a) * r * ry))
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts)
    return f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>\n'

# ---------------------------------------------------------------- the colour bottles
def bottle(name, body, dark, light):
    defs = lin(name + "_body", light, body, vertical=False)
    b = ""
    b += f'<path d="M44 6 L56 6 L62 30 L38 30 Z" fill="{dark}" {st(4)}/>\n'
    b += f'<rect x="30" y="26" width="40" height="22" rx="6" fill="#FFFFFF" {st(5)}/>\n'
    b += f'<path d="M30 46 L70 46 Q92 56 92 80 L92 138 Q92 154 76 154 L24 154 Q8 154 8 138 L8 80 Q8 56 30 46 Z" fill="url(#{name}_body)" {st(6)}/>\n'
    b += f'<rect x="20" y="84" width="60" height="50" rx="14" fill="#FFFFFF" {st(4)}/>\n'
    b += face(50, 104, 0.6)
    b += f'<path d="M50 62 Q57 72 57 76 Q57 82 50 82 Q43 82 43 76 Q43 72 50 62 Z" fill="#FFFFFF" {st(2.5)}/>\n'
    b += '<path d="M16 70 Q13 100 16 130 L22 130 Q19 100 22 70 Z" fill="#FFFFFF" opacity="0.55"/>\n'
    b += f'<path d="M84 66 Q88 80 88 92 L88 138 Q88 150 78 151 L74 151 Q84 120 84 80 Z" fill="{O}" opacity="0.14"/>\n'
    svg(name, 100, 160, b, defs)

def spoon():
    defs = lin("s4_spoon_wood", "#F7D3A0", "#E8B77A", vertical=False)
    b = f'<rect x="30" y="6" width="20" height="176" rx="10" fill="url(#s4_spoon_wood)" {st(5)}/>\n'
    b += f'<ellipse cx="40" cy="216" rx="32" ry="40" fill="url(#s4_spoon_wood)" {st(6)}/>\n'
    b += f'<ellipse cx="40" cy="220" rx="20" ry="26" fill="#C98F54" opacity="0.45"/>\n'
    b += f'<rect x="30" y="24" width="20" height="12" fill="#FF6FA5" {st(3)}/>\n<rect x="30" y="44" width="20" height="8" fill="#FFD84D" {st(3)}/>\n'
    b += '<rect x="34" y="60" width="5" height="100" rx="2.5" fill="#FFFFFF" opacity="0.45"/>\n'
    b += face(40, 216, 0.5)
    svg("s4_spoon", 80, 262, b, defs)

def stand():
    b = f'<rect x="8" y="8" width="114" height="96" rx="10" fill="#E8B77A" {st(6)}/>\n'
    b += '<rect x="11" y="11" width="108" height="10" rx="4" fill="#F7D3A0"/>\n'
    b += f'<line x1="10" y1="26" x2="120" y2="26" {st(4)} opacity="0.5"/>\n'
    b += f'<path d="M65 84 C40 66 46 44 65 54 C84 44 90 66 65 84 Z" fill="#5FD3B3" {st(4)}/>\n'
    b += '<ellipse cx="57" cy="56" rx="4" ry="3" fill="#FFFFFF" opacity="0.6"/>\n'
    b += f'<rect x="11" y="90" width="108" height="11" rx="4" fill="{O}" opacity="0.12"/>\n'
    svg("s4_stand", 130, 112, b)

def shelf():
    W = 920
    b = ""
    for x in (80, 460, 840):
        b += f'<path d="M{x-6} 32 L{x-6} 70 L{x+30} 32 Z" fill="#C98F54" {st(4)}/>\n'
    b += f'<rect x="6" y="6" width="{W-12}" height="28" rx="9" fill="#E8B77A" {st(5)}/>\n'
    b += f'<rect x="10" y="9" width="{W-20}" height="7" rx="3" fill="#FFFFFF" opacity="0.4"/>\n'
    svg("s4_shelf", W, 76, b)

filler()
gol()
mould_back()
for i, (face_c, rim_c, light) in enumerate([("#B39DFF", "#7E5BD6", "#D9CEFF"), ("#5FD3B3", "#2BB39A", "#A8EBD9"),
                                             ("#FFB3D1", "#E8457F", "#FFD9E8"), ("#7FD3FF", "#3A9BDC", "#C4EDFF")]):
    mould_front(f"s4_mould_{i+1}", face_c, rim_c, light)
w, h = 2 * IRX + 8, 2 * IRY + 8
surface("s4_fill", "#FFE9AE", f'<ellipse cx="{w/2-40}" cy="{h/2-6}" rx="24" ry="4" fill="#FFFFFF" opacity="0.8"/>\n')
for name, c, dark in [("red", "#FF5C7A", "#D93A5C"), ("blue", "#5AA8F0", "#2F7CC9"), ("green", "#6BCB4F", "#3FA34D"), ("yellow", "#FFD23F", "#E8A917")]:
    surface(f"s4_colour_{name}", c, swirl(w / 2, h / 2, IRX * 0.9, IRY * 0.9, dark, 5) + swirl(w / 2, h / 2, IRX * 0.9, IRY * 0.9, "#FFFFFF", 3, 180).replace('stroke="#FFFFFF"', 'stroke="#FFFFFF" opacity="0.55"') + f'<ellipse cx="{w/2-44}" cy="{h/2-7}" rx="20" ry="3.5" fill="#FFFFFF" opacity="0.75"/>\n')
for name, body, dark, light in [("red", "#FF5C7A", "#D93A5C", "#FF9CB0"), ("blue", "#5AA8F0", "#2F7CC9", "#A9D4FA"),
                                ("green", "#6BCB4F", "#3FA34D", "#A6EC8C"), ("yellow", "#FFD23F", "#E8A917", "#FFEC9E")]:
    bottle(f"s4_bottle_{name}", body, dark, light)
spoon()
stand()
shelf()
