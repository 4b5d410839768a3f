#!/usr/bin/env python3
"""Makes the pictures of the two topping scenes in assets/sprites/level2/: the
cream kitchen (s7_: cupcake, four creams, their tubs, the hanging panel, the
cream machine, its wall box, button and pipe) and the sprinkle room (s8_: the
shaker panel, four shakers, the four handfuls of sprinkles in their own
collection s8_sprinkles/, the sprinkle jar and the packing house).

Run from anywhere: python3 tools/art/level2_toppings.py [out-dir]
Style: docs/art-style.md (100 px = 1 world unit, outline #4A2E3A). The random
scatters are seeded, so a run gives the same files."""
import math
import os
import random
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites", "level2")
OL = "#4A2E3A"


def S(w=6):
    return f'stroke="{OL}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def svg(name, w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    text = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}\n</svg>\n'
    path = os.path.join(OUT, name + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def lin(id_, c0, c1, vertical=True):
    x2, y2 = ("0%", "100%") if vertical else ("100%", "0%")
    return (f'<linearGradient id="{id_}" x1="0%" y1="0%" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{c0}"/><stop offset="1" stop-color="{c1}"/></linearGradient>')


def rad(id_, c0, c1):
    return (f'<radialGradient id="{id_}" cx="38%" cy="30%" r="75%">'
            f'<stop offset="0" stop-color="{c0}"/><stop offset="1" stop-color="{c1}"/></radialGradient>')


def face(cx, cy, s=1.0):
    e = 22 * s
    out = []
    for sx in (-1, 1):
        x = cx + sx * e
        out.append(f'<ellipse cx="{x:.1f}" cy="{cy:.1f}" rx="{7*s:.1f}" ry="{10*s:.1f}" fill="{OL}"/>')
        out.append(f'<circle cx="{x-2*s:.1f}" cy="{cy-4*s:.1f}" r="{2.8*s:.1f}" fill="#FFFFFF"/>')
        out.append(f'<ellipse cx="{cx+sx*35*s:.1f}" cy="{cy+12*s:.1f}" rx="{8*s:.1f}" ry="{5.5*s:.1f}" fill="#FF8FB8" fill-opacity="0.75"/>')
    out.append(f'<path d="M{cx-11*s:.1f} {cy+11*s:.1f} Q{cx:.1f} {cy+23*s:.1f} {cx+11*s:.1f} {cy+11*s:.1f}" fill="none" {S(4*s)}/>')
    return "".join(out)


def hi(cx, cy, rx, ry, rot=-20, op=0.45):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#FFFFFF" fill-opacity="{op}" transform="rotate({rot} {cx} {cy})"/>'


# ------------------------------------------------------------------ cupcake
CAKE_W, CAKE_H = 220, 180  # centre (110, 90); wrapper top y 82 = +0.08 units


def cake():
    defs = lin("s7_cake_sponge", "#F8D79C", "#DDA05C") + lin("s7_cake_wrap", "#7EE0C4", "#4FC4A4")
    b = []
    b.append(f'<path d="M28 80 L192 80 L177 165 Q175 174 166 174 L54 174 Q45 174 43 165 Z" fill="url(#s7_cake_wrap)" {S(6)}/>')
    for x0, x1 in ((52, 62), (76, 83), (100, 103), (124, 123), (148, 143), (170, 162)):
        b.append(f'<path d="M{x0} 88 L{x1} 168" fill="none" stroke="#2BB39A" stroke-width="5" stroke-linecap="round" stroke-opacity="0.8"/>')
    b.append(f'<path d="M170 84 L190 84 L175 166 Q173 172 166 172 L156 172 Z" fill="{OL}" fill-opacity="0.14"/>')
    b.append(face(110, 124, 0.85))
    # the baked top spills over the wrapper
    b.append(f'<path d="M18 90 C6 70 22 48 48 46 C60 24 94 16 112 24 C132 14 168 24 176 46 C202 48 216 72 202 90 '
             f'C194 102 168 96 150 100 C130 104 92 104 70 100 C50 96 26 102 18 90 Z" fill="url(#s7_cake_sponge)" {S(6)}/>')
    b.append(f'<path d="M150 98 C172 94 196 100 202 88 C210 74 202 58 188 52 C194 66 190 84 150 98 Z" fill="{OL}" fill-opacity="0.13"/>')
    for x, y in ((62, 70), (96, 58), (140, 66), (168, 78), (84, 86), (122, 84), (44, 80)):
        b.append(f'<ellipse cx="{x}" cy="{y}" rx="4" ry="2.6" fill="#B97A3E" fill-opacity="0.45"/>')
    b.append(hi(62, 50, 22, 9, -20, 0.5))
    b.append(hi(104, 34, 10, 5, -10, 0.5))
    svg("s7_cake", CAKE_W, CAKE_H, "".join(b), defs)


# Frosting: 220 x 150, placed 0.75 above the cake's centre so its bottom edge is
# the cake's centre line and it covers the baked top.
FLAVOURS = {
    1: ("vanilla", "#FFFFFF", "#FFEBC7", "#E8CFA0"),
    2: ("strawberry", "#FFC9DE", "#FF8DBA", "#E8457F"),
    3: ("lemon", "#FFF8CF", "#FFE27A", "#F5B731"),
    4: ("blueberry", "#DCD2FF", "#B39DFF", "#7E5BD6"),
}


def cream(n):
    name, c0, c1, dark = FLAVOURS[n]
    gid = f"s7_cream{n}_fill"
    defs = lin(gid, c0, c1)
    F = f'fill="url(#{gid})" {S(6)}'
    b = []
    base = ("M14 114 C6 94 28 80 54 84 C76 74 144 74 166 84 C192 80 214 94 206 114 "
            "C202 128 188 126 180 132 C172 144 156 140 150 130 C140 142 122 144 112 132 "
            "C102 144 82 142 74 130 C66 142 46 142 42 130 C30 128 18 128 14 114 Z")
    mid = "M34 90 C24 66 50 52 76 56 C92 44 128 44 144 56 C170 52 196 66 186 90 C170 104 50 104 34 90 Z"
    top = ("M62 60 C54 40 76 28 96 30 C102 18 110 10 120 6 C122 18 134 24 144 30 "
           "C164 36 170 52 158 64 C142 74 76 74 62 60 Z")
    b.append(f'<path d="{base}" {F}/>')
    b.append(f'<path d="M176 90 C196 92 210 104 204 118 C198 128 186 126 178 130 C184 116 186 102 176 90 Z" fill="{OL}" fill-opacity="0.12"/>')
    b.append(f'<path d="{mid}" {F}/>')
    b.append(f'<path d="M160 58 C180 62 190 76 184 90 C176 96 162 98 150 98 C164 88 168 74 160 58 Z" fill="{OL}" fill-opacity="0.12"/>')
    b.append(f'<path d="{top}" {F}/>')
    b.append(f'<path d="M146 32 C162 40 166 52 158 62 C152 66 144 68 136 68 C148 58 150 46 146 32 Z" fill="{OL}" fill-opacity="0.12"/>')
    b.append(hi(48, 96, 18, 7, -15, 0.55))
    b.append(hi(64, 66, 15, 6, -15, 0.55))
    b.append(hi(88, 40, 10, 5, -25, 0.55))
    # a little extra that says the flavour, in shape as well as colour
    if n == 1:  # vanilla: a white-chocolate star at the tip
        b.append(star(120, 12, 13, 6, "#FFF4E0", 4))
    elif n == 2:  # strawberry: a strawberry half on the side
        b.append(f'<path d="M168 98 C178 92 192 96 192 108 C192 122 178 130 172 130 C164 126 158 110 168 98 Z" fill="#E8334F" {S(4)}/>')
        for x, y in ((172, 106), (182, 104), (178, 116), (170, 118)):
            b.append(f'<ellipse cx="{x}" cy="{y}" rx="1.8" ry="2.6" fill="#FFD84D"/>')
        b.append(f'<path d="M166 98 L174 90 L178 98 L186 94" fill="none" stroke="#3FA34D" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
    elif n == 3:  # lemon: a slice stuck in the top
        b.append(lemon(166, 104, 17))
    elif n == 4:  # blueberry: three berries
        for x, y in ((160, 98), (176, 104), (168, 114)):
            b.append(f'<circle cx="{x}" cy="{y}" r="8" fill="#5B4BB5" {S(3.5)}/>')
            b.append(f'<path d="M{x-3} {y-4} L{x} {y-1} L{x+3} {y-4}" fill="none" stroke="#2E2466" stroke-width="2" stroke-linecap="round"/>')
            b.append(f'<circle cx="{x-3}" cy="{y+1}" r="2" fill="#FFFFFF" fill-opacity="0.6"/>')
    svg(f"s7_cream{n}", 220, 150, "".join(b), defs)


def lemon(cx, cy, r):
    b = [f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#FFD84D" {S(4)}/>',
         f'<circle cx="{cx}" cy="{cy}" r="{r-5}" fill="#FFF6B8"/>']
    for i in range(6):
        a = math.radians(i * 60 + 15)
        b.append(f'<path d="M{cx} {cy} L{cx+(r-6)*math.cos(a):.1f} {cy+(r-6)*math.sin(a):.1f}" stroke="#F5B731" stroke-width="2.5" stroke-linecap="round"/>')
    return "".join(b)


def star(cx, cy, r, ri, fill, w=4, rot=-90):
    pts = []
    for i in range(10):
        a = math.radians(rot + i * 36)
        rr = r if i % 2 == 0 else ri
        pts.append(f"{cx + rr*math.cos(a):.1f},{cy + rr*math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" {S(w)}/>'


def heart(cx, cy, s, fill, w=3, rot=0):
    d = (f"M0 {6*s:.1f} C{-9*s:.1f} {0*s:.1f} {-9*s:.1f} {-8*s:.1f} {-4.5*s:.1f} {-8*s:.1f} "
         f"C{-2*s:.1f} {-8*s:.1f} 0 {-6*s:.1f} 0 {-4*s:.1f} C0 {-6*s:.1f} {2*s:.1f} {-8*s:.1f} {4.5*s:.1f} {-8*s:.1f} "
         f"C{9*s:.1f} {-8*s:.1f} {9*s:.1f} 0 0 {6*s:.1f} Z")
    return f'<path d="{d}" fill="{fill}" {S(w)} transform="translate({cx:.1f} {cy:.1f}) rotate({rot:.0f})"/>'


# ------------------------------------------------------------------ cream tubs
def tub(n):
    name, c0, c1, dark = FLAVOURS[n]
    gid = f"s7_tub{n}_cream"
    defs = lin(gid, c0, c1) + lin(f"s7_tub{n}_bowl", "#FFFFFF", "#F1E6D6")
    b = []
    # cream heaped in the bowl
    b.append(f'<path d="M22 72 C14 52 34 40 52 44 C58 24 82 16 96 26 C112 22 128 36 120 52 C132 54 130 70 120 74 Z" fill="url(#{gid})" {S(5)}/>')
    b.append(f'<path d="M62 36 C66 24 76 14 84 10 C86 20 94 26 98 30" fill="url(#{gid})" {S(5)}/>')
    b.append(hi(46, 56, 10, 5, -20, 0.55))
    b.append(hi(70, 34, 7, 4, -30, 0.55))
    if n == 1:
        b.append(star(86, 14, 11, 5, "#FFF4E0", 3.5))
    elif n == 2:
        b.append(f'<path d="M88 30 C96 24 108 28 108 38 C108 50 98 56 92 56 C86 52 80 40 88 30 Z" fill="#E8334F" {S(4)}/>')
        for x, y in ((92, 37), (100, 36), (97, 46)):
            b.append(f'<ellipse cx="{x}" cy="{y}" rx="1.6" ry="2.4" fill="#FFD84D"/>')
        b.append(f'<path d="M86 30 L92 22 L96 30 L104 26" fill="none" stroke="#3FA34D" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/>')
    elif n == 3:
        b.append(lemon(96, 36, 14))
    elif n == 4:
        for x, y in ((88, 30), (102, 36), (94, 44)):
            b.append(f'<circle cx="{x}" cy="{y}" r="7" fill="#5B4BB5" {S(3)}/>')
            b.append(f'<circle cx="{x-2}" cy="{y-2}" r="1.8" fill="#FFFFFF" fill-opacity="0.6"/>')
    # the bowl
    b.append(f'<path d="M10 70 L130 70 Q126 118 70 124 Q14 118 10 70 Z" fill="url(#s7_tub{n}_bowl)" {S(6)}/>')
    b.append(f'<path d="M16 88 L124 88 Q122 96 118 102 L22 102 Q18 96 16 88 Z" fill="{c1}" stroke="{OL}" stroke-width="3" stroke-opacity="0.5"/>')
    b.append(f'<path d="M104 74 L126 74 Q122 112 76 120 Q108 104 104 74 Z" fill="{OL}" fill-opacity="0.13"/>')
    b.append(f'<rect x="8" y="64" width="124" height="14" rx="7" fill="#FFFFFF" {S(5)}/>')
    b.append(hi(34, 84, 12, 4, -10, 0.6))
    svg(f"s7_tub{n}", 140, 130, "".join(b), defs)


# ------------------------------------------------------------------ panel
def panel(name, header, headerLight):
    # 360 x 650; the board (344 x 390) sits at the bottom, ropes run up out of view.
    # Shelf tops at y 454 and 600, for two rows of things standing on them.
    defs = lin(f"{name}_face", "#FFFDF7", "#FFF4E0") + lin(f"{name}_band", headerLight, header)
    b = []
    for x in (70, 290):
        b.append(f'<path d="M{x} -10 L{x} 256" stroke="{OL}" stroke-width="16" stroke-linecap="round"/>')
        b.append(f'<path d="M{x} -10 L{x} 256" stroke="#E8B77A" stroke-width="9" stroke-linecap="round"/>')
        for y in range(10, 250, 26):
            b.append(f'<path d="M{x-4} {y} L{x+4} {y+10}" stroke="#B98550" stroke-width="3" stroke-linecap="round"/>')
        b.append(f'<circle cx="{x}" cy="258" r="14" fill="#FFD84D" {S(5)}/>')
    b.append(f'<rect x="10" y="264" width="340" height="380" rx="30" fill="{OL}" fill-opacity="0.2"/>')
    b.append(f'<rect x="8" y="250" width="344" height="388" rx="30" fill="url(#{name}_face)" {S(6)}/>')
    b.append(f'<path d="M8 296 L8 280 Q8 250 38 250 L322 250 Q352 250 352 280 L352 296 Z" fill="url(#{name}_band)" {S(6)}/>')
    b.append(f'<rect x="30" y="258" width="200" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.5"/>')
    b.append(f'<circle cx="250" cy="262" r="4" fill="#FFFFFF" fill-opacity="0.6"/>')
    for y in (454, 600):
        b.append(f'<rect x="26" y="{y}" width="308" height="14" rx="7" fill="#E8B77A" {S(4)}/>')
    b.append(f'<path d="M334 308 L334 604 Q334 618 320 626 L330 626 Q344 618 344 604 L344 308 Z" fill="{OL}" fill-opacity="0.1"/>')
    svg(name, 360, 650, "".join(b), defs)


# ------------------------------------------------------------------ cream machine
def machine():
    # 360 x 520; nozzle tip at the bottom centre (180, 512).
    defs = (lin("s7_machine_tank", "#CDBEFF", "#9F86F0") + lin("s7_machine_nozzle", "#FFEC9E", "#F5B731")
            + rad("s7_machine_glass", "#FFFFFF", "#D9F3FF"))
    b = []
    b.append(f'<rect x="34" y="-20" width="292" height="344" rx="60" fill="url(#s7_machine_tank)" {S(6)}/>')
    b.append(f'<path d="M280 10 Q318 20 318 80 L318 270 Q318 314 270 318 L300 318 Q326 310 326 270 L326 60 Q326 10 296 0 Z" fill="{OL}" fill-opacity="0.14"/>')
    b.append(hi(80, 40, 20, 60, -8, 0.35))
    # porthole with cream swirling inside
    b.append(f'<circle cx="180" cy="140" r="86" fill="#5FD3B3" {S(6)}/>')
    b.append(f'<circle cx="180" cy="140" r="66" fill="url(#s7_machine_glass)" {S(5)}/>')
    b.append(f'<path d="M126 170 C130 140 160 130 182 140 C204 150 230 140 234 122 L236 176 C220 200 150 206 126 170 Z" fill="#FFF4E0" {S(4)}/>')
    b.append(f'<path d="M140 176 C160 160 186 168 206 160" fill="none" stroke="#FFB3D1" stroke-width="6" stroke-linecap="round"/>')
    b.append(f'<path d="M146 100 Q160 84 182 82" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round" stroke-opacity="0.9"/>')
    for x in (118, 242):
        b.append(f'<circle cx="{x}" cy="{82 if x < 180 else 198}" r="7" fill="#FFD84D" {S(3)}/>')
    b.append(face(180, 262, 1.0))
    # collar and star-tip nozzle
    b.append(f'<rect x="96" y="316" width="168" height="40" rx="16" fill="#FF6FA5" {S(6)}/>')
    b.append(f'<rect x="110" y="322" width="90" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.5"/>')
    b.append(f'<path d="M116 356 L244 356 L204 488 L156 488 Z" fill="url(#s7_machine_nozzle)" {S(6)}/>')
    for x0, x1 in ((140, 168), (164, 176), (196, 184), (220, 192)):
        b.append(f'<path d="M{x0} 364 L{x1} 484" stroke="#F5B731" stroke-width="5" stroke-linecap="round"/>')
    b.append(f'<path d="M224 360 L244 356 L204 488 L192 488 Z" fill="{OL}" fill-opacity="0.14"/>')
    b.append(f'<path d="M154 486 L162 512 L172 494 L180 514 L188 494 L198 512 L206 486 Z" fill="#F5B731" {S(5)}/>')
    svg("s7_machine", 360, 520, "".join(b), defs)


def pipe():
    defs = lin("s7_pipe_fill", "#E7F8FF", "#9FD7F2")
    b = [f'<rect x="6" y="8" width="248" height="34" rx="17" fill="url(#s7_pipe_fill)" {S(5)}/>',
         f'<rect x="20" y="13" width="200" height="7" rx="3.5" fill="#FFFFFF" fill-opacity="0.7"/>']
    for x in (40, 130, 220):
        b.append(f'<rect x="{x-9}" y="4" width="18" height="42" rx="6" fill="#3A9BDC" {S(4)}/>')
    svg("s7_pipe", 260, 50, "".join(b), defs)


def control():
    # wall box for the big button: 240 x 250; the button sits at (120, 118).
    defs = lin("s7_control_face", "#FFFDF7", "#FFE9D0")
    b = [f'<rect x="14" y="22" width="216" height="226" rx="34" fill="{OL}" fill-opacity="0.2"/>',
         f'<rect x="10" y="8" width="220" height="226" rx="34" fill="#5FD3B3" {S(6)}/>',
         f'<rect x="30" y="26" width="180" height="188" rx="26" fill="url(#s7_control_face)" {S(5)}/>',
         f'<rect x="44" y="32" width="90" height="7" rx="3.5" fill="#FFFFFF" fill-opacity="0.7"/>']
    for x, c in ((64, "#FF6FA5"), (120, "#FFD84D"), (176, "#7FD3FF")):
        b.append(f'<circle cx="{x}" cy="200" r="9" fill="{c}" {S(3.5)}/>')
    for x, y in ((24, 22), (216, 22), (24, 220), (216, 220)):
        b.append(f'<circle cx="{x}" cy="{y}" r="5" fill="#2BB39A" {S(2.5)}/>')
    svg("s7_control", 240, 250, "".join(b), defs)


def bigButton(name, pressed):
    # 170 x 170 round candy button with a cream drop.
    defs = rad(f"{name}_face", "#FFB0CF" if not pressed else "#F58AB5", "#FF6FA5" if not pressed else "#E8457F")
    dy = 0 if not pressed else 8
    b = [f'<circle cx="85" cy="92" r="76" fill="#E8457F" {S(6)}/>',
         f'<circle cx="85" cy="{80+dy}" r="{66 if not pressed else 64}" fill="url(#{name}_face)" {S(5)}/>']
    if not pressed:
        b.append(hi(62, 54, 24, 12, -25, 0.45))
    drop = f"M85 {42+dy} C104 {66+dy} 114 {82+dy} 114 {96+dy} C114 {114+dy} 100 {124+dy} 85 {124+dy} C70 {124+dy} 56 {114+dy} 56 {96+dy} C56 {82+dy} 66 {66+dy} 85 {42+dy} Z"
    b.append(f'<path d="{drop}" fill="{OL}" {S(14)}/>')
    b.append(f'<path d="{drop}" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>')
    b.append(f'<ellipse cx="74" cy="{98+dy}" rx="6" ry="10" fill="#FFB3D1" fill-opacity="0.8" transform="rotate(20 74 {98+dy})"/>')
    svg(name, 170, 170, "".join(b), defs)


# ------------------------------------------------------------------ backgrounds
def bunting(y, colours, w=1920, step=120):
    b = [f'<path d="M-20 {y} Q{w/4} {y+40} {w/2} {y} Q{3*w/4} {y+40} {w+20} {y}" fill="none" stroke="{OL}" stroke-width="4"/>']
    i = 0
    for x in range(20, w, step):
        t = (x % (w / 2)) / (w / 2)
        yy = y + 40 * 2 * t * (1 - t) * 2 * 0.5 * 2
        c = colours[i % len(colours)]
        b.append(f'<path d="M{x-34} {yy:.0f} L{x+34} {yy:.0f} L{x} {yy+62:.0f} Z" fill="{c}" {S(4)}/>')
        b.append(f'<path d="M{x-22} {yy+6:.0f} L{x+8} {yy+6:.0f}" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" stroke-opacity="0.5"/>')
        i += 1
    return "".join(b)


def belt(top, width=1920):
    # a conveyor along the worktop; its running surface's top edge at `top`.
    b = [f'<rect x="-20" y="{top}" width="{width+40}" height="40" fill="#6E6676" {S(5)}/>']
    for x in range(10, width, 60):
        b.append(f'<path d="M{x} {top+6} L{x+14} {top+34}" stroke="#8F8898" stroke-width="6" stroke-linecap="round"/>')
    b.append(f'<rect x="-20" y="{top+3}" width="{width+40}" height="5" fill="#FFFFFF" fill-opacity="0.18"/>')
    b.append(f'<rect x="-20" y="{top+40}" width="{width+40}" height="26" fill="#B9B3C0" {S(5)}/>')
    for x in range(60, width, 160):
        b.append(f'<circle cx="{x}" cy="{top+53}" r="9" fill="#FFD84D" {S(3.5)}/>')
    return "".join(b)


def cabinet(top, body, rim, knob):
    b = [f'<rect x="-20" y="{top}" width="1960" height="{1090-top}" fill="{body}" {S(6)}/>']
    for i, x in enumerate(range(40, 1920, 300)):
        b.append(f'<rect x="{x}" y="{top+26}" width="260" height="{1080-top-10}" rx="22" fill="{rim}" fill-opacity="0.45" {S(4)}/>')
        b.append(heart(x + 130, top + 80, 2.2, knob, 4))
    b.append(f'<rect x="-20" y="{top}" width="1960" height="10" fill="#FFFFFF" fill-opacity="0.35"/>')
    return "".join(b)


def window(x, y, w, h):
    b = [f'<rect x="{x-14}" y="{y-14}" width="{w+28}" height="{h+28}" rx="26" fill="#5FD3B3" {S(6)}/>',
         f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="14" fill="url(#bgsky)" {S(5)}/>',
         f'<ellipse cx="{x+w*0.35}" cy="{y+h*0.35}" rx="{w*0.2}" ry="{h*0.08}" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="4"/>',
         f'<ellipse cx="{x+w*0.45}" cy="{y+h*0.3}" rx="{w*0.12}" ry="{h*0.09}" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="4"/>',
         f'<circle cx="{x+w*0.78}" cy="{y+h*0.2}" r="{w*0.09}" fill="#FFD84D" {S(4)}/>',
         f'<path d="M{x} {y+h*0.82} Q{x+w*0.3} {y+h*0.66} {x+w*0.6} {y+h*0.8} Q{x+w*0.8} {y+h*0.7} {x+w} {y+h*0.78} L{x+w} {y+h-8} Q{x+w} {y+h} {x+w-8} {y+h} L{x+8} {y+h} Q{x} {y+h} {x} {y+h-8} Z" fill="#6BCB4F" stroke="#3FA34D" stroke-width="4"/>',
         f'<path d="M{x+w/2} {y} L{x+w/2} {y+h} M{x} {y+h/2} L{x+w} {y+h/2}" stroke="#5FD3B3" stroke-width="12"/>',
         f'<path d="M{x+w/2} {y} L{x+w/2} {y+h} M{x} {y+h/2} L{x+w} {y+h/2}" stroke="{OL}" stroke-width="3" stroke-opacity="0.4"/>',
         f'<rect x="{x-30}" y="{y+h+10}" width="{w+60}" height="22" rx="11" fill="#E8B77A" {S(5)}/>']
    return "".join(b)


def bg7():
    top = 858
    defs = lin("s7_bg_wall", "#FFF9EE", "#FFEBD6") + lin("bgsky", "#A6E2FF", "#E3F6FF")
    b = [f'<rect x="0" y="0" width="1920" height="{top}" fill="url(#s7_bg_wall)"/>']
    # soft candy stripes on the upper wall
    for x in range(0, 1920, 96):
        b.append(f'<rect x="{x}" y="0" width="48" height="520" fill="#FFB3D1" fill-opacity="0.18"/>')
    # tiles on the lower wall
    b.append(f'<rect x="0" y="520" width="1920" height="{top-520}" fill="#E1F6EF"/>')
    for y in range(520, top, 64):
        b.append(f'<path d="M0 {y} L1920 {y}" stroke="#5FD3B3" stroke-width="3" stroke-opacity="0.5"/>')
    for x in range(0, 1920, 64):
        b.append(f'<path d="M{x} 520 L{x} {top}" stroke="#5FD3B3" stroke-width="3" stroke-opacity="0.5"/>')
    b.append(f'<rect x="-10" y="510" width="1940" height="16" fill="#5FD3B3" {S(5)}/>')
    b.append(bunting(60, ["#FF6FA5", "#FFD84D", "#5FD3B3", "#7FD3FF", "#B39DFF"]))
    b.append(window(110, 250, 200, 210))
    # a clock at the right, above the panel's ropes' reach
    b.append(f'<circle cx="1720" cy="300" r="84" fill="#FF6FA5" {S(6)}/>')
    b.append(f'<circle cx="1720" cy="300" r="64" fill="#FFFDF7" {S(4)}/>')
    for i in range(12):
        a = math.radians(i * 30)
        b.append(f'<circle cx="{1720+50*math.cos(a):.1f}" cy="{300+50*math.sin(a):.1f}" r="4" fill="{OL}"/>')
    b.append(f'<path d="M1720 300 L1720 256 M1720 300 L1750 312" stroke="{OL}" stroke-width="7" stroke-linecap="round"/>')
    # jars on a little shelf at the right
    b.append(f'<rect x="1600" y="600" width="260" height="20" rx="10" fill="#E8B77A" {S(5)}/>')
    for x, c, h in ((1640, "#FFB3D1", 70), (1710, "#FFD84D", 90), (1790, "#B39DFF", 64)):
        b.append(f'<rect x="{x-26}" y="{600-h}" width="52" height="{h}" rx="12" fill="{c}" {S(4)}/>')
        b.append(f'<rect x="{x-30}" y="{600-h-14}" width="60" height="18" rx="7" fill="#FF9F43" {S(4)}/>')
        b.append(f'<rect x="{x-18}" y="{600-h+12}" width="8" height="{h-24}" rx="4" fill="#FFFFFF" fill-opacity="0.5"/>')
    b.append(belt(top))
    b.append(cabinet(top + 66, "#FFD2E3", "#FFFFFF", "#FF6FA5"))
    svg("s7_bg", 1920, 1080, "".join(b), defs)


def bg8():
    top = 865
    defs = lin("s8_bg_wall", "#F7F1FF", "#ECE2FF") + lin("bgsky", "#A6E2FF", "#E3F6FF")
    b = [f'<rect x="0" y="0" width="1920" height="{top}" fill="url(#s8_bg_wall)"/>']
    # polka-dot wallpaper
    for yi, y in enumerate(range(40, 560, 80)):
        for x in range(40 + (40 if yi % 2 else 0), 1960, 80):
            c = ["#FFB3D1", "#FFD84D", "#7FD3FF", "#5FD3B3"][(x // 80 + yi) % 4]
            b.append(f'<circle cx="{x}" cy="{y}" r="10" fill="{c}" fill-opacity="0.45"/>')
    b.append(f'<rect x="0" y="560" width="1920" height="{top-560}" fill="#FFE3EE"/>')
    for x in range(0, 1920, 48):
        b.append(f'<rect x="{x}" y="560" width="24" height="{top-560}" fill="#FFFFFF" fill-opacity="0.5"/>')
    b.append(f'<rect x="-10" y="552" width="1940" height="16" fill="#FF6FA5" {S(5)}/>')
    b.append(bunting(54, ["#B39DFF", "#5FD3B3", "#FFD84D", "#FF6FA5", "#7FD3FF"]))
    # a framed cupcake picture left of the middle
    b.append(f'<rect x="520" y="250" width="210" height="230" rx="20" fill="#FFD84D" {S(6)}/>')
    b.append(f'<rect x="544" y="274" width="162" height="182" rx="12" fill="#FFFDF7" {S(4)}/>')
    b.append(f'<path d="M585 400 L665 400 L655 446 L595 446 Z" fill="#5FD3B3" {S(4)}/>')
    b.append(f'<path d="M578 402 C566 370 600 350 625 358 C650 350 684 370 672 402 Z" fill="#FFB3D1" {S(4)}/>')
    b.append(f'<circle cx="625" cy="344" r="12" fill="#E8334F" {S(4)}/>')
    b.append(window(1560, 230, 220, 230))
    b.append(belt(top))
    b.append(cabinet(top + 66, "#D6F2E8", "#FFFFFF", "#5FD3B3"))
    svg("s8_bg", 1920, 1080, "".join(b), defs)


# ------------------------------------------------------------------ sprinkles
SPR_COLS = ["#FF6FA5", "#FFD84D", "#7FD3FF", "#5FD3B3", "#B39DFF", "#FF9F43", "#FFFFFF"]


def scatter(seed, count, radius=43, spacing=18):
    rnd = random.Random(seed)
    pts = []
    tries = 0
    while len(pts) < count and tries < 5000:
        tries += 1
        a = rnd.uniform(0, 2 * math.pi)
        r = radius * math.sqrt(rnd.random())
        x, y = 50 + r * math.cos(a), 50 + r * math.sin(a)
        if all((x - px) ** 2 + (y - py) ** 2 >= spacing ** 2 for px, py in pts):
            pts.append((x, y))
    return pts, rnd


def sprinkles(k):
    # 100 x 100 handfuls, each of its own kind; drawn round so any turn looks right.
    b = []
    if k == 1:  # rainbow strands
        pts, rnd = scatter(11, 16)
        for i, (x, y) in enumerate(pts):
            c = SPR_COLS[i % 6]
            a = rnd.uniform(0, 180)
            b.append(f'<rect x="{x-10:.1f}" y="{y-3.5:.1f}" width="20" height="7" rx="3.5" fill="{c}" {S(2.5)} transform="rotate({a:.0f} {x:.1f} {y:.1f})"/>')
    elif k == 2:  # little hearts
        pts, rnd = scatter(22, 11, spacing=20)
        for i, (x, y) in enumerate(pts):
            c = ["#FF6FA5", "#FFFFFF", "#E8457F", "#FFB3D1"][i % 4]
            b.append(heart(x, y + 1, 1.05, c, 2.5, rnd.uniform(-40, 40)))
    elif k == 3:  # stars
        pts, rnd = scatter(33, 10, spacing=21)
        for i, (x, y) in enumerate(pts):
            c = ["#FFD84D", "#FF9F43", "#FFEC9E"][i % 3]
            b.append(star(x, y, 9, 4, c, 2.5, rnd.uniform(0, 72)))
    elif k == 4:  # pearls
        pts, rnd = scatter(44, 16, spacing=15)
        for i, (x, y) in enumerate(pts):
            c = ["#FFFFFF", "#7FD3FF", "#B39DFF", "#FFB3D1"][i % 4]
            b.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="5.5" fill="{c}" {S(2.5)}/>')
            b.append(f'<circle cx="{x-1.8:.1f}" cy="{y-1.8:.1f}" r="1.6" fill="#FFFFFF" fill-opacity="0.9"/>')
    svg(f"s8_sprinkles/s{k}", 100, 100, "".join(b))


def shaker(k):
    # 130 x 160 sprinkle shaker: a glass jar showing its kind, a coloured cap with holes.
    caps = {1: ("#FF9CC4", "#FF6FA5"), 2: ("#D8CCFF", "#B39DFF"), 3: ("#FFEC9E", "#FFD84D"), 4: ("#C4EDFF", "#7FD3FF")}
    light, cap = caps[k]
    defs = lin(f"s8_shaker{k}_cap", light, cap) + lin(f"s8_shaker{k}_glass", "#FFFFFF", "#E3F4FF")
    b = [f'<rect x="18" y="50" width="94" height="104" rx="24" fill="url(#s8_shaker{k}_glass)" {S(6)}/>']
    # what is inside
    rnd = random.Random(k * 7)
    for i in range(24):
        x, y = rnd.uniform(32, 98), rnd.uniform(72, 142)
        if k == 1:
            b.append(f'<rect x="{x-8:.1f}" y="{y-3:.1f}" width="16" height="6" rx="3" fill="{SPR_COLS[i%6]}" {S(2)} transform="rotate({rnd.uniform(0,180):.0f} {x:.1f} {y:.1f})"/>')
        elif k == 2:
            b.append(heart(x, y, 0.9, ["#FF6FA5", "#FFFFFF", "#E8457F"][i % 3], 2))
        elif k == 3:
            b.append(star(x, y, 7.5, 3.4, ["#FFD84D", "#FF9F43"][i % 2], 2))
        else:
            b.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="4.8" fill="{["#FFFFFF", "#7FD3FF", "#B39DFF", "#FFB3D1"][i%4]}" {S(2)}/>')
    b.append(f'<path d="M92 62 L100 62 Q104 62 104 70 L104 138 Q104 146 96 146 L88 146 Q98 136 96 62 Z" fill="{OL}" fill-opacity="0.12"/>')
    b.append(f'<rect x="28" y="62" width="9" height="60" rx="4.5" fill="#FFFFFF" fill-opacity="0.8"/>')
    b.append(f'<rect x="12" y="36" width="106" height="24" rx="10" fill="url(#s8_shaker{k}_cap)" {S(5)}/>')
    b.append(f'<path d="M24 36 Q26 8 65 6 Q104 8 106 36 Z" fill="url(#s8_shaker{k}_cap)" {S(5)}/>')
    for x, y in ((50, 20), (65, 16), (80, 20), (57, 28), (73, 28)):
        b.append(f'<circle cx="{x}" cy="{y}" r="3.5" fill="{OL}"/>')
    b.append(f'<rect x="22" y="41" width="50" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.55"/>')
    # drawn at 0.9 so that it stands at scale 1 (the pulse and its reset work in absolute scale)
    svg(f"s8_shaker{k}", 117, 144, '<g transform="scale(0.9)">' + "".join(b) + "</g>", defs)


def hopper():
    # 340 x 250: a glass jar of mixed sprinkles hanging over the belt, its spout at (170, 244).
    defs = lin("s8_hopper_glass", "#F4FBFF", "#D5EEFF") + lin("s8_hopper_spout", "#FF9CC4", "#E8457F")
    b = [f'<rect x="40" y="-30" width="260" height="220" rx="50" fill="url(#s8_hopper_glass)" {S(6)}/>']
    rnd = random.Random(5)
    for i in range(120):
        x, y = rnd.uniform(64, 276), rnd.uniform(70, 172)
        kind = i % 4
        if kind == 0:
            b.append(f'<rect x="{x-9:.1f}" y="{y-3:.1f}" width="18" height="6" rx="3" fill="{SPR_COLS[i%6]}" {S(2)} transform="rotate({rnd.uniform(0,180):.0f} {x:.1f} {y:.1f})"/>')
        elif kind == 1:
            b.append(heart(x, y, 0.9, ["#FF6FA5", "#FFFFFF"][i % 2], 2))
        elif kind == 2:
            b.append(star(x, y, 7.5, 3.4, "#FFD84D", 2))
        else:
            b.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="4.8" fill="{["#FFFFFF", "#7FD3FF", "#B39DFF"][i%3]}" {S(2)}/>')
    # the sprinkles fill the jar up to a wavy line
    b.append(f'<path d="M46 66 Q100 54 170 64 Q240 74 294 62" fill="none" stroke="{OL}" stroke-width="3" stroke-opacity="0.25"/>')
    b.append(f'<rect x="62" y="-10" width="14" height="150" rx="7" fill="#FFFFFF" fill-opacity="0.8"/>')
    b.append(f'<path d="M276 0 Q292 10 292 40 L292 150 Q292 180 262 186 L282 186 Q300 180 300 150 L300 30 Z" fill="{OL}" fill-opacity="0.12"/>')
    # a face on the front, in a clear round window
    b.append(f'<ellipse cx="170" cy="118" rx="62" ry="42" fill="#FFFDF7" {S(4)}/>')
    b.append(face(170, 112, 0.9))
    b.append(f'<rect x="100" y="182" width="140" height="26" rx="12" fill="#FFD84D" {S(5)}/>')
    b.append(f'<path d="M124 206 L216 206 L192 244 L148 244 Z" fill="url(#s8_hopper_spout)" {S(5)}/>')
    b.append(f'<rect x="110" y="187" width="70" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.55"/>')
    svg("s8_hopper", 340, 250, "".join(b), defs)


def tunnel():
    # 340 x 390: the little packing house the finished cakes go into, through a strip curtain.
    defs = lin("s8_tunnel_wall", "#FFE2C2", "#E8B77A") + lin("s8_tunnel_roof", "#FF9CC4", "#FF6FA5")
    b = [f'<rect x="14" y="96" width="312" height="292" rx="18" fill="url(#s8_tunnel_wall)" {S(6)}/>']
    # the doorway: dark inside, curtain strips in front
    b.append(f'<path d="M40 388 L40 190 Q40 130 110 130 L230 130 Q300 130 300 190 L300 388 Z" fill="#6E4A5A" {S(5)}/>')
    cols = ["#FFB3D1", "#FFEC9E", "#A6EC8C", "#C4EDFF", "#D8CCFF", "#FFB3D1", "#FFEC9E"]
    w = 260 / 7
    for i, c in enumerate(cols):
        x = 40 + i * w
        b.append(f'<path d="M{x+2:.1f} 150 L{x+w-2:.1f} 150 L{x+w-4:.1f} 380 Q{x+w/2:.1f} 388 {x+4:.1f} 380 Z" fill="{c}" fill-opacity="0.96" {S(3.5)}/>')
        b.append(f'<path d="M{x+9:.1f} 160 L{x+8:.1f} 360" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" stroke-opacity="0.6"/>')
    b.append(f'<rect x="36" y="138" width="268" height="18" rx="8" fill="#2BB39A" {S(4)}/>')
    # scalloped roof and a heart sign
    b.append(f'<path d="M4 100 L40 20 L300 20 L336 100 Z" fill="url(#s8_tunnel_roof)" {S(6)}/>')
    sc = "M4 100 " + " ".join(f"Q{4+i*41.5+20.75:.1f} 132 {4+(i+1)*41.5:.1f} 100" for i in range(8)) + " Z"
    b.append(f'<path d="{sc}" fill="#FF6FA5" {S(5)}/>')
    b.append(f'<path d="M52 34 L290 34" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-opacity="0.5"/>')
    b.append(f'<rect x="110" y="40" width="120" height="50" rx="14" fill="#FFFDF7" {S(4)}/>')
    b.append(heart(170, 66, 2.0, "#FF6FA5", 3.5))
    b.append(f'<path d="M306 110 L318 110 Q320 110 320 120 L320 376 L306 376 Z" fill="{OL}" fill-opacity="0.12"/>')
    svg("s8_tunnel", 340, 390, "".join(b), defs)


def main():
    cake()
    for n in range(1, 5):
        cream(n)
        tub(n)
        sprinkles(n)
        shaker(n)
    panel("s7_panel", "#FF6FA5", "#FF9CC4")
    panel("s8_panel", "#B39DFF", "#D8CCFF")
    machine()
    pipe()
    control()
    bigButton("s7_up", False)
    bigButton("s7_down", True)
    bg7()
    bg8()
    hopper()
    tunnel()


main()
