#!/usr/bin/env python3
"""Pictures of the wafer-cutting mini-game (m2_*) and the tap scene (s12_*).

The wafer frames must follow the knife: each shape has a clean picture, cut
pictures with the groove reaching further down, and a split picture; the
knife's poses and the frame lists in assets/scenes/mini2.json are printed by
`--timeline` from the same numbers, so the groove and the blade stay together.

Run from the repository root:  tools/art/level3_wafers_and_tap.py
The SVG files are committed; the game needs none of this to run.
"""
import json
import math
import os
import sys

OUT = os.path.join("assets", "sprites", "level3")
INK = "#4A2E3A"


def f(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def pts(poly):
    return " ".join(f"{f(x)},{f(y)}" for x, y in poly)


def path_of(poly):
    return "M" + " L".join(f"{f(x)} {f(y)}" for x, y in poly) + " Z"


def stroke(w=4):
    return f'stroke="{INK}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"{d}{body}\n</svg>\n")


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as fh:
        fh.write(text)


def face(cx, cy, k=1.0, smile=True):
    """Two oval eyes with glints, a small smile and pink cheeks (the house face)."""
    ex, ey = 22 * k, 0
    out = []
    for sx in (-1, 1):
        x = cx + sx * ex
        out.append(f'<ellipse cx="{f(x)}" cy="{f(cy)}" rx="{f(7*k)}" ry="{f(10*k)}" fill="{INK}"/>')
        out.append(f'<circle cx="{f(x-2*k)}" cy="{f(cy-4*k)}" r="{f(2.8*k)}" fill="#FFFFFF"/>')
        out.append(f'<ellipse cx="{f(cx+sx*35*k)}" cy="{f(cy+12*k)}" rx="{f(8*k)}" ry="{f(5.5*k)}" '
                   f'fill="#FF8FB8" fill-opacity="0.75"/>')
    if smile:
        out.append(f'<path d="M{f(cx-11*k)} {f(cy+11*k)} Q{f(cx)} {f(cy+23*k)} {f(cx+11*k)} {f(cy+11*k)}" '
                   f'fill="none" {stroke(max(2.5, 4*k))}/>')
    return "".join(out)


# ---------------------------------------------------------------- geometry

def translate(poly, dx, dy):
    return [(x + dx, y + dy) for x, y in poly]


def clip_half(poly, keep_left, cx=0.0):
    """Sutherland-Hodgman against the line x = cx."""
    inside = (lambda p: p[0] <= cx) if keep_left else (lambda p: p[0] >= cx)
    out = []
    for i in range(len(poly)):
        a, b = poly[i - 1], poly[i]
        ia, ib = inside(a), inside(b)
        if ia != ib:
            t = (cx - a[0]) / (b[0] - a[0])
            out.append((cx, a[1] + t * (b[1] - a[1])))
        if ib:
            out.append(b)
    return out


def line_spans(poly, p0, d):
    """Parts of the line p0 + t d that lie inside the polygon (even-odd)."""
    ts = []
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        ex, ey = b[0] - a[0], b[1] - a[1]
        den = d[0] * ey - d[1] * ex
        if abs(den) < 1e-9:
            continue
        wx, wy = a[0] - p0[0], a[1] - p0[1]
        t = (wx * ey - wy * ex) / den
        u = (wx * d[1] - wy * d[0]) / den
        if 0 <= u < 1:
            ts.append(t)
    ts.sort()
    return [(ts[i], ts[i + 1]) for i in range(0, len(ts) - 1, 2)]


def grid_lines(poly, spacing, inset=3.5):
    """A diagonal waffle lattice cut to the shape."""
    out = []
    for ang in (45, -45):
        r = math.radians(ang)
        d = (math.cos(r), math.sin(r))
        nrm = (-d[1], d[0])
        for k in range(-12, 13):
            off = k * spacing
            p0 = (nrm[0] * off, nrm[1] * off)
            for t0, t1 in line_spans(poly, p0, d):
                t0, t1 = t0 + inset, t1 - inset
                if t1 - t0 < 4:
                    continue
                out.append(((p0[0] + d[0] * t0, p0[1] + d[1] * t0), (p0[0] + d[0] * t1, p0[1] + d[1] * t1)))
    return out


def rounded_square(s, r, n=6):
    h = s / 2
    poly = []
    for cx, cy, a0 in ((h - r, -h + r, -90), (h - r, h - r, 0), (-h + r, h - r, 90), (-h + r, -h + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            poly.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly


def circle(r, n=40):
    return [(r * math.cos(2 * math.pi * i / n), r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def heart(w, h, n=60):
    poly = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        poly.append((x, -y))
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    sx, sy = w / (max(xs) - min(xs)), h / (max(ys) - min(ys))
    my = (max(ys) + min(ys)) / 2
    return [(x * sx, (y - my) * sy) for x, y in poly]


def star(ro, ri, n=5):
    poly = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = -math.pi / 2 + math.pi * i / n
        poly.append((r * math.cos(a), r * math.sin(a)))
    # Centre it on its own box, so the cut runs down the middle.
    ys = [p[1] for p in poly]
    my = (max(ys) + min(ys)) / 2
    return [(x, y - my) for x, y in poly]


def flower(r0, amp, petals=6, n=72):
    return [((r0 + amp * math.cos(petals * 2 * math.pi * i / n)) * math.cos(2 * math.pi * i / n + math.pi / 2),
             (r0 + amp * math.cos(petals * 2 * math.pi * i / n)) * math.sin(2 * math.pi * i / n + math.pi / 2))
            for i in range(n)]


# ---------------------------------------------------------------- wafers

# The five shapes, in turn order, with the cream between their two sheets.
SHAPES = [
    ("square", rounded_square(104, 16), "#FFB3D1", "#E8457F"),   # strawberry
    ("round", circle(56), "#A8713F", "#7A4A2E"),                 # chocolate
    ("heart", heart(116, 104), "#FFEC9E", "#F5B731"),            # lemon
    ("star", star(64, 30), "#9EE8D2", "#2BB39A"),                # mint
    ("flower", flower(49, 10), "#D2C6FF", "#7E5BD6"),            # blueberry
]
W_W, W_H = 140, 156          # every wafer picture; centre = the object's position
EDGE = 14                    # how far the bottom sheet shows below the top one
CUT_STEPS = 6                # cut pictures 1..6 between the clean one and the split
FACE = "#F8D08E"
GRID = "#DFA45C"
SHEET = "#E9B36C"
SPLIT = 7                    # each half moves this far aside


def cut_range(poly):
    """Top and bottom of the cut at x = 0 through the whole sandwich, picture px."""
    spans = line_spans(poly, (0, -200), (0, 1))
    top = spans[0][0] - 200
    bottom = spans[-1][1] - 200 + EDGE
    return top, bottom


def wafer_layers(poly, cream, cream_dark, cx, cy):
    out = []
    # Bottom sheet, the cream, then the top sheet with its lattice.
    out.append(f'<path d="{path_of(translate(poly, cx, cy + EDGE))}" fill="{SHEET}" {stroke(4)}/>')
    out.append(f'<path d="{path_of(translate(poly, cx, cy + EDGE / 2))}" fill="{cream}" {stroke(4)}/>')
    out.append(f'<path d="{path_of(translate(poly, cx, cy + EDGE / 2 + 2.5))}" fill="{cream_dark}" fill-opacity="0.35"/>')
    out.append(f'<path d="{path_of(translate(poly, cx, cy))}" fill="{FACE}" {stroke(4)}/>')
    for (x0, y0), (x1, y1) in grid_lines(poly, 17):
        out.append(f'<line x1="{f(x0+cx)}" y1="{f(y0+cy)}" x2="{f(x1+cx)}" y2="{f(y1+cy)}" stroke="{GRID}" '
                   f'stroke-width="3.2" stroke-linecap="round"/>')
    return out


def shine(poly, cx, cy):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    return (f'<ellipse cx="{f(cx - w * 0.2)}" cy="{f(cy - h * 0.24)}" rx="{f(w * 0.13)}" ry="{f(h * 0.07)}" '
            f'fill="#FFFFFF" fill-opacity="0.5" transform="rotate(-20 {f(cx - w * 0.2)} {f(cy - h * 0.24)})"/>')


def wafer_svg(poly, cream, cream_dark, depth):
    """depth: 0 clean .. 1 cut right through; None for the split halves."""
    cx = W_W / 2
    cy = (W_H - EDGE) / 2
    body = []
    if depth is None:
        for keep_left, dx in ((True, -SPLIT), (False, SPLIT)):
            half = clip_half(poly, keep_left)
            body += wafer_layers(half, cream, cream_dark, cx + dx, cy)
            body.append(shine(half, cx + dx + (8 if keep_left else -8), cy))
        # Crumbs fallen into the gap.
        for x, y, r in ((-3, 0.47, 3), (3, 0.5, 2.5), (0, 0.44, 2)):
            body.append(f'<circle cx="{f(cx + x)}" cy="{f(cy + (W_H - EDGE) * y)}" r="{r}" fill="{SHEET}" {stroke(1.5)}/>')
    else:
        body += wafer_layers(poly, cream, cream_dark, cx, cy)
        body.append(shine(poly, cx, cy))
        if depth > 0:
            top, bottom = cut_range(poly)
            y1 = top + (bottom - top) * depth
            body.append(f'<line x1="{f(cx)}" y1="{f(cy + top + 2)}" x2="{f(cx)}" y2="{f(cy + y1)}" stroke="{INK}" '
                        f'stroke-width="5" stroke-linecap="round"/>')
            body.append(f'<line x1="{f(cx + 2.6)}" y1="{f(cy + top + 4)}" x2="{f(cx + 2.6)}" y2="{f(cy + y1 - 2)}" '
                        f'stroke="#FFF6E2" stroke-width="1.8" stroke-linecap="round"/>')
            if depth < 1:
                for x, y, r in ((-6, 4, 2.6), (5, 7, 2.2), (-3, 10, 1.8)):
                    body.append(f'<circle cx="{f(cx + x)}" cy="{f(cy + y1 + y)}" r="{r}" fill="{SHEET}" {stroke(1.4)}/>')
    return svg(W_W, W_H, "".join(body))


def wafers():
    for n, (_, poly, cream, dark) in enumerate(SHAPES, 1):
        write(f"m2_shape{n}", wafer_svg(poly, cream, dark, 0))
        for k in range(1, CUT_STEPS + 1):
            write(f"m2_shape{n}_cut{k}", wafer_svg(poly, cream, dark, k / CUT_STEPS))
        write(f"m2_shape{n}_split", wafer_svg(poly, cream, dark, None))


# ---------------------------------------------------------------- the knife's cut, in time

# Where things stand in mini2.json (world units).
SHAPE_X = [-3.1, -1.8, -0.5, 0.8, 2.1]
SHAPE_Y = -0.32
SNAP = [(-3.093, -0.253), (-1.8, -0.28), (-0.419, -0.18), (0.736, -0.362), (2.012, -0.368)]
CUT_TIME = [10, 10, 12.5, 14, 15]
BLADE = 1.26     # bolster to blade tip, world units (the knife is 2.7 long, centred on the bolster)
# From the contact: the cut shape waits out its cutting time, slides out for 1 s,
# and 1.2 s later the knife hops home; the knife turns back flat during that hop.
HOP_AT = 1 + 1.2
EDGE_SIDE = 0.2  # from the knife's middle line to its edge
LIFT = 0.6       # the knife turns upright over the wafer
FPS = 4          # wafer frames per second


def timeline(n):
    """Knife poses (rig-local [t, x, y, degrees]) and the wafer's frame list for shape n (1-based)."""
    poly = SHAPES[n - 1][1]
    top_px, bottom_px = cut_range(poly)
    cy_px = (W_H - EDGE) / 2
    # Picture px (y down, centre at W_W/2, cy_px) to world y.
    top = SHAPE_Y + (W_H / 2 - (cy_px + top_px)) / 100
    bottom = SHAPE_Y + (W_H / 2 - (cy_px + bottom_px)) / 100
    sx, sy = SNAP[n - 1]
    # Upright, the blade's edge faces right: keep the edge on the cut line so the
    # groove shows beside the blade as it grows.
    dx = SHAPE_X[n - 1] - sx - EDGE_SIDE
    saw_end = CUT_TIME[n - 1] - 1.6
    strokes = max(6, int((saw_end - LIFT) / 0.45))
    keys = [[0, 0, 0, 0]]
    # Upright, the blade tip just above the wafer.
    keys.append([LIFT, dx, top + 0.12 + BLADE - sy, 90])
    for i in range(1, strokes + 1):
        u = i / strokes
        t = LIFT + (saw_end - LIFT) * u
        tip = (top + 0.12) + (bottom - 0.02 - (top + 0.12)) * u
        # Strokes along the blade: down a little further each time, then back up a bit.
        back = 0.1 if i % 2 and i < strokes else 0
        keys.append([round(t, 3), round(dx + (0.02 if i % 2 else -0.02), 3), round(tip + back + BLADE - sy, 3),
                     90 + (3 if i % 2 else -3)])
    # Lifted clear, it waits upright while the halves slide away, then turns flat as it hops.
    up = round(top + 0.35 + BLADE - sy, 3)
    keys.append([round(saw_end + 0.5, 3), round(dx, 3), up, 90])
    keys.append([round(CUT_TIME[n - 1] + HOP_AT, 3), round(dx, 3), up, 90])
    keys.append([round(CUT_TIME[n - 1] + HOP_AT + 0.55, 3), 0, 0, 0])
    for k in keys:
        k[1] = round(k[1], 3)
        k[2] = round(k[2], 3)
    # The groove reaches the tip's depth: frame k shows k/CUT_STEPS of the cut.
    frames = []
    steps = int(round(CUT_TIME[n - 1] * FPS))
    for i in range(steps):
        t = (i + 0.5) / FPS
        if t < LIFT:
            depth = 0
        elif t < saw_end:
            depth = (t - LIFT) / (saw_end - LIFT)
        else:
            depth = 2
        if depth > 1:
            frames.append(f"m2_shape{n}_split")
        else:
            k = int(depth * CUT_STEPS + 0.5)
            frames.append(f"m2_shape{n}" if k == 0 else f"m2_shape{n}_cut{k}")
    return keys, frames


def print_timeline():
    states = {}
    clips = {}
    for n in range(1, 6):
        keys, frames = timeline(n)
        states[f"ShapeAnimation{n}"] = {"frames": ["m2_knife"], "loop": False, "keys": keys}
        clips[n] = frames
    print(json.dumps(states))
    for n, fr in clips.items():
        print(n, json.dumps({"Cut": {"frames": fr, "fps": FPS, "loop": False}}))


# ---------------------------------------------------------------- knife, board, tin, case, background

def knife():
    w, h = 270, 84
    cy = 42
    blade = ("M132 22 L40 22 Q10 22 9 44 Q9 62 30 64 L132 64 Z")
    body = [
        f'<path d="{blade}" fill="url(#m2_knife_steel)" {stroke(4.5)}/>',
        # A soft wavy edge and a round tip: a toy knife, nothing sharp.
        '<path d="M34 57 Q41 52 48 57 Q55 62 62 57 Q69 52 76 57 Q83 62 90 57 Q97 52 104 57 Q111 62 118 57 Q123 53 128 56" '
        'fill="none" stroke="#9FB6C8" stroke-width="3" stroke-linecap="round"/>',
        '<path d="M36 30 L124 30" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" stroke-opacity="0.85"/>',
        '<path d="M60 52 L124 52" stroke="#4A2E3A" stroke-width="3" stroke-linecap="round" stroke-opacity="0.12"/>',
        # The lemon bolster sits on the picture's middle: the knife's grip point.
        f'<rect x="127" y="14" width="18" height="58" rx="7" fill="#FFD84D" {stroke(4.5)}/>',
        '<rect x="131" y="19" width="5" height="40" rx="2.5" fill="#FFFFFF" fill-opacity="0.6"/>',
        # Handle: a chunky strawberry capsule with a face.
        f'<rect x="143" y="10" width="120" height="66" rx="32" fill="url(#m2_knife_handle)" {stroke(5)}/>',
        '<path d="M160 64 Q210 74 252 58 L252 66 Q240 74 210 74 L176 74 Q160 74 156 66 Z" fill="#4A2E3A" fill-opacity="0.14"/>',
        '<ellipse cx="172" cy="24" rx="16" ry="6" fill="#FFFFFF" fill-opacity="0.55" transform="rotate(-12 172 24)"/>',
        face(206, 38, 0.72),
        f'<circle cx="250" cy="43" r="5" fill="#FFFDF7" {stroke(3)}/>',
    ]
    defs = ('<linearGradient id="m2_knife_steel" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#F4FAFF"/><stop offset="1" stop-color="#C9DBE8"/></linearGradient>'
            '<radialGradient id="m2_knife_handle" cx="38%" cy="30%" r="75%">'
            '<stop offset="0" stop-color="#FF9CC4"/><stop offset="1" stop-color="#FF6FA5"/></radialGradient>')
    write("m2_knife", svg(w, h, "".join(body), defs))


def board():
    # 9.8 x 0.6: a biscuit-wood cutting board seen from the front, its top edge
    # is where the wafers stand; a hanging hole at the right end.
    w, h = 992, 68
    body = [
        f'<rect x="6" y="6" width="980" height="54" rx="22" fill="url(#m2_board_wood)" {stroke(6)}/>',
        '<rect x="26" y="13" width="900" height="7" rx="3.5" fill="#FFFFFF" fill-opacity="0.45"/>',
        '<path d="M20 44 L972 44" stroke="#4A2E3A" stroke-width="3" stroke-opacity="0.12" stroke-linecap="round"/>',
        "".join(f'<path d="M{x} 28 Q{x+40} 24 {x+80} 30" fill="none" stroke="#C98F52" stroke-width="3" stroke-linecap="round"/>'
                for x in range(70, 880, 160)),
        f'<ellipse cx="952" cy="33" rx="13" ry="10" fill="#7A4A2E" {stroke(4)}/>',
    ]
    defs = ('<linearGradient id="m2_board_wood" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#F2C98F"/><stop offset="1" stop-color="#DDA868"/></linearGradient>')
    write("m2_board", svg(w, h, "".join(body), defs))


def tin():
    # 2.5 x 2.3 lavender tin, open: the cut wafers slide in behind its front.
    w, h = 250, 230
    body = [
        f'<ellipse cx="125" cy="40" rx="112" ry="28" fill="#7E5BD6" {stroke(6)}/>',
        f'<ellipse cx="125" cy="44" rx="96" ry="18" fill="#4A2E3A" fill-opacity="0.35"/>',
        f'<path d="M13 40 L13 196 Q13 222 48 222 L202 222 Q237 222 237 196 L237 40 Q237 66 125 68 Q13 66 13 40 Z" '
        f'fill="url(#m2_tin_body)" {stroke(6)}/>',
        '<path d="M20 60 Q125 86 230 60" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-opacity="0.5" stroke-linecap="round"/>',
        f'<rect x="50" y="104" width="150" height="82" rx="24" fill="#FFFDF7" {stroke(5)}/>',
        face(125, 136, 0.8),
        f'<path d="M36 92 L36 186" stroke="#FFFFFF" stroke-width="9" stroke-opacity="0.4" stroke-linecap="round"/>',
        '<path d="M214 80 L214 200 Q212 214 196 216 L186 216 Q208 196 206 84 Z" fill="#4A2E3A" fill-opacity="0.14"/>',
        "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="{c}" {stroke(3)}/>' for x, y, c in
                ((30, 206, "#FFD84D"), (220, 100, "#FF6FA5"), (222, 150, "#5FD3B3"))),
    ]
    defs = ('<linearGradient id="m2_tin_body" x1="0%" y1="0%" x2="100%" y2="0%">'
            '<stop offset="0" stop-color="#C9BAFF"/><stop offset="1" stop-color="#B39DFF"/></linearGradient>')
    write("m2_tin", svg(w, h, "".join(body), defs))


def case():
    # 2.9 x 1.2 mint knife case lying on the worktop, open on its left end:
    # the knife sleeps in it before and after the game.
    w, h = 290, 120
    body = [
        f'<rect x="8" y="10" width="274" height="100" rx="40" fill="url(#m2_case_body)" {stroke(6)}/>',
        f'<ellipse cx="30" cy="60" rx="14" ry="34" fill="#2BB39A" {stroke(5)}/>',
        '<ellipse cx="32" cy="60" rx="7" ry="24" fill="#4A2E3A" fill-opacity="0.45"/>',
        '<rect x="60" y="20" width="200" height="9" rx="4.5" fill="#FFFFFF" fill-opacity="0.5"/>',
        f'<rect x="60" y="78" width="210" height="14" rx="7" fill="#FFD84D" {stroke(4)}/>',
        face(160, 50, 0.78),
        '<path d="M70 104 Q170 114 266 90 L268 96 Q256 110 230 110 L90 110 Z" fill="#4A2E3A" fill-opacity="0.12"/>',
    ]
    defs = ('<radialGradient id="m2_case_body" cx="38%" cy="30%" r="75%">'
            '<stop offset="0" stop-color="#A6F0DA"/><stop offset="1" stop-color="#5FD3B3"/></radialGradient>')
    write("m2_case", svg(w, h, "".join(body), defs))


def m2_background():
    W, H = 1920, 1080
    b = []
    # Lemon wall with a soft tile pattern.
    b.append('<rect x="0" y="0" width="1920" height="700" fill="url(#m2_bg_wall)"/>')
    for y in range(90, 690, 120):
        b.append(f'<line x1="0" y1="{y}" x2="1920" y2="{y}" stroke="#F5B731" stroke-width="3" stroke-opacity="0.22"/>')
    for row, y in enumerate(range(90, 690, 120)):
        for x in range(-60 + (row % 2) * 60, 1980, 120):
            b.append(f'<line x1="{x}" y1="{y}" x2="{x}" y2="{y+120}" stroke="#F5B731" stroke-width="3" stroke-opacity="0.22"/>')
    # A round window onto the sky, with a cloud.
    b.append(f'<circle cx="960" cy="250" r="170" fill="#FFFDF7" {stroke(6)}/>')
    b.append(f'<circle cx="960" cy="250" r="146" fill="url(#m2_bg_sky)" {stroke(5)}/>')
    b.append('<path d="M880 270 Q880 236 914 238 Q926 206 962 214 Q996 204 1008 236 Q1042 236 1040 268 Z" fill="#FFFFFF" '
             'stroke="#9FC9E6" stroke-width="5" stroke-linejoin="round"/>')
    b.append(f'<line x1="960" y1="104" x2="960" y2="396" stroke="#FFFDF7" stroke-width="12"/>')
    b.append(f'<line x1="814" y1="250" x2="1106" y2="250" stroke="#FFFDF7" stroke-width="12"/>')
    b.append(f'<circle cx="960" cy="250" r="146" fill="none" {stroke(5)}/>')
    # Shelves with jars on both sides.
    for sx in (250, 1670):
        b.append(f'<rect x="{sx-190}" y="300" width="380" height="26" rx="10" fill="#E8B77A" {stroke(5)}/>')
        for i, (c, hgt) in enumerate((("#FF6FA5", 90), ("#5FD3B3", 120), ("#B39DFF", 100))):
            jx = sx - 130 + i * 130
            b.append(f'<rect x="{jx-40}" y="{300-hgt}" width="80" height="{hgt}" rx="20" fill="{c}" fill-opacity="0.85" {stroke(5)}/>')
            b.append(f'<rect x="{jx-44}" y="{300-hgt-18}" width="88" height="24" rx="9" fill="#FFFDF7" {stroke(4)}/>')
            b.append(f'<ellipse cx="{jx-18}" cy="{300-hgt+30}" rx="8" ry="18" fill="#FFFFFF" fill-opacity="0.5"/>')
    # Bunting along the top.
    flags = []
    for i, x in enumerate(range(40, 1920, 110)):
        c = ("#FF6FA5", "#FFD84D", "#5FD3B3", "#7FD3FF", "#B39DFF")[i % 5]
        flags.append(f'<path d="M{x} 40 L{x+90} 40 L{x+45} 100 Z" fill="{c}" {stroke(4)}/>')
    b.append('<path d="M0 36 Q960 60 1920 36" fill="none" stroke="#4A2E3A" stroke-width="4"/>')
    b += flags
    # Worktop: a biscuit top band, then mint cupboards with heart knobs.
    b.append(f'<rect x="-10" y="660" width="1940" height="150" fill="url(#m2_bg_top)" {stroke(6)}/>')
    b.append('<rect x="-10" y="668" width="1940" height="8" fill="#FFFFFF" fill-opacity="0.4"/>')
    b.append(f'<rect x="-10" y="806" width="1940" height="30" fill="#DDA868" {stroke(6)}/>')
    b.append('<rect x="0" y="836" width="1920" height="250" fill="#5FD3B3"/>')
    for x in range(40, 1920, 380):
        b.append(f'<rect x="{x}" y="862" width="340" height="240" rx="26" fill="#7FE0C5" {stroke(5)}/>')
        b.append(f'<path d="M{x+170} 930 C{x+150} 904 {x+126} 930 {x+170} 958 C{x+214} 930 {x+190} 904 {x+170} 930 Z" '
                 f'fill="#FF6FA5" {stroke(4)}/>')
    defs = ('<linearGradient id="m2_bg_wall" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#FFF7D6"/><stop offset="1" stop-color="#FFE9B0"/></linearGradient>'
            '<linearGradient id="m2_bg_sky" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#7FD3FF"/><stop offset="1" stop-color="#C4EDFF"/></linearGradient>'
            '<linearGradient id="m2_bg_top" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#F2D2A4"/><stop offset="1" stop-color="#E8B77A"/></linearGradient>')
    write("m2_bg", svg(W, H, "".join(b), defs))


# ---------------------------------------------------------------- the tap scene

# A box is 3.2 x 1.7; its four wafer cups stand at these x (box px), their rims
# at y 50. The fill is exactly as wide as the machine's glide (2.566 units), so
# its reveal keeps pace with the spout; it sits 0.61 above the box's centre.
BOX_W, BOX_H = 320, 170
CUPS_X = [66, 129, 192, 255]
CUP_RIM = 50
FILL_W, FILL_H = 257, 80
FILL_LEFT = 160 - FILL_W / 2          # box px where the fill starts
FILL_BOTTOM = 68                      # fill px that meets the cup rims
BOXES = [  # box face, rim, cream, cream shade
    ("#FF6FA5", "#E8457F", "#FFB3D1", "#E8457F"),   # strawberry
    ("#7FD3FF", "#3A9BDC", "#D9A071", "#7A4A2E"),   # chocolate milk
    ("#FFD84D", "#F5B731", "#FFFDF7", "#E8B77A"),   # vanilla
    ("#5FD3B3", "#2BB39A", "#B8F0DC", "#2BB39A"),   # mint
    ("#B39DFF", "#7E5BD6", "#FFEC9E", "#F5B731"),   # lemon
    ("#FF9F43", "#E07B1F", "#D2C6FF", "#7E5BD6"),   # blueberry
    ("#FFB3D1", "#E8457F", "#FFC58A", "#FF9F43"),   # orange
    ("#6BCB4F", "#3FA34D", "#FF8FB8", "#E8334F"),   # raspberry
]


def cup(cx):
    top, bottom, w0, w1 = CUP_RIM, 92, 26, 19
    body = (f'<path d="M{cx-w0} {top} L{cx+w0} {top} L{cx+w1} {bottom} L{cx-w1} {bottom} Z" fill="#EDBB74" {stroke(4)}/>')
    lines = "".join(f'<line x1="{cx-w0+4+i*13}" y1="{top+4}" x2="{cx-w0+4+i*13-6}" y2="{bottom-2}" stroke="#C98F52" '
                    f'stroke-width="2.5" stroke-linecap="round"/>' for i in range(1, 4))
    rim = f'<rect x="{cx-w0-3}" y="{top-6}" width="{2*w0+6}" height="12" rx="6" fill="#F8D08E" {stroke(4)}/>'
    return body + lines + rim


def box_svg(face_c, rim_c):
    b = []
    # The inside and back wall, darker, with the cups standing in it.
    b.append(f'<path d="M18 30 L302 30 Q310 30 310 40 L310 90 L10 90 L10 40 Q10 30 18 30 Z" fill="{rim_c}" {stroke(5)}/>')
    b.append('<path d="M18 36 L302 36 L302 80 L18 80 Z" fill="#4A2E3A" fill-opacity="0.28"/>')
    for cx in CUPS_X:
        b.append(cup(cx))
    # The front wall with a face and a heart label.
    b.append(f'<rect x="6" y="74" width="308" height="90" rx="18" fill="url(#s12_box_face_{face_c[1:]})" {stroke(6)}/>')
    b.append('<rect x="20" y="82" width="280" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.45"/>')
    b.append('<path d="M24 150 L296 150 Q300 158 290 160 L30 160 Q20 158 24 150 Z" fill="#4A2E3A" fill-opacity="0.12"/>')
    b.append(face(160, 112, 0.72))
    for hx in (62, 258):
        b.append(f'<path d="M{hx} 112 C{hx-10} 98 {hx-26} 112 {hx} 130 C{hx+26} 112 {hx+10} 98 {hx} 112 Z" fill="#FFFDF7" {stroke(3.5)}/>')
    defs = (f'<linearGradient id="s12_box_face_{face_c[1:]}" x1="0%" y1="0%" x2="0%" y2="100%">'
            f'<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.35"/><stop offset="0.01" stop-color="{face_c}"/>'
            f'<stop offset="1" stop-color="{face_c}"/></linearGradient>')
    return svg(BOX_W, BOX_H, "".join(b), defs)


def swirl(cx, base, cream, shade):
    """A soft-serve swirl of cream with a cherry, its foot at `base`."""
    parts = []
    tiers = [(30, 0, 16), (24, 14, 14), (16, 26, 12)]
    for i, (w, up, h) in enumerate(tiers):
        y = base - up
        parts.append(f'<path d="M{cx-w} {y} Q{cx-w-4} {y-h} {cx-w*0.4} {y-h-3} Q{cx} {y-h-8} {cx+w*0.4} {y-h-3} '
                     f'Q{cx+w+4} {y-h} {cx+w} {y} Q{cx} {y+6} {cx-w} {y} Z" fill="{cream}" {stroke(4)}/>')
        parts.append(f'<path d="M{cx-w+6} {y-3} Q{cx} {y+2} {cx+w-6} {y-3}" fill="none" stroke="{shade}" '
                     f'stroke-width="3" stroke-opacity="0.45" stroke-linecap="round"/>')
    for dx, dy, ang, c in ((-14, -10, 30, "#7FD3FF"), (10, -6, -40, "#FFD84D"), (-4, -22, 70, "#5FD3B3"),
                           (12, -24, 10, "#B39DFF"), (-16, -30, -30, "#FFFDF7")):
        parts.append(f'<rect x="{cx+dx-4}" y="{base+dy-1.8}" width="8" height="3.6" rx="1.8" fill="{c}" '
                     f'transform="rotate({ang} {cx+dx} {base+dy})"/>')
    parts.append(f'<path d="M{cx-2} {base-44} Q{cx+4} {base-50} {cx+12} {base-58}" fill="none" {stroke(3)}/>')
    parts.append(f'<circle cx="{cx-1}" cy="{base-44}" r="7" fill="#E8334F" {stroke(3.5)}/>')
    parts.append(f'<circle cx="{cx-3}" cy="{base-47}" r="2.2" fill="#FFFFFF" fill-opacity="0.8"/>')
    parts.append(f'<ellipse cx="{cx-12}" cy="{base-8}" rx="6" ry="3" fill="#FFFFFF" fill-opacity="0.5" transform="rotate(-20 {cx-12} {base-8})"/>')
    return "".join(parts)


def fill_svg(cream, shade):
    b = [swirl(x - FILL_LEFT, FILL_BOTTOM, cream, shade) for x in CUPS_X]
    return svg(FILL_W, FILL_H, "".join(b))


def stream_svg(cream, shade):
    # A ribbon of cream from the spout down into a cup, 0.2 x 1.0.
    w, h = 24, 100
    b = [f'<path d="M6 0 L18 0 Q17 50 19 96 Q12 100 5 96 Q7 50 6 0 Z" fill="{cream}" {stroke(3.5)}/>',
         '<path d="M10 6 Q9 50 10 88" stroke="#FFFFFF" stroke-width="3" stroke-opacity="0.55" stroke-linecap="round" fill="none"/>']
    return svg(w, h, "".join(b))


# The tap machine: origin at (MACH_OX, MACH_OY) picture px, set as the sprite's
# pivot in the scene file; the spout's tip is 0.676 left of it and 0.25 below.
MACH_W, MACH_H = 190, 232
MACH_OX, MACH_OY = 95, 162


def machine():
    ox, oy = MACH_OX, MACH_OY
    tip = (ox - 67.6, oy + 25)
    b = []
    # Little feet.
    for fx in (ox - 28, ox + 62):
        b.append(f'<ellipse cx="{fx}" cy="{oy+42}" rx="20" ry="9" fill="#7A4A2E" {stroke(4)}/>')
    # Glass dome of cream on top.
    b.append(f'<path d="M{ox-30} {oy-92} Q{ox-30} {oy-140} {ox+20} {oy-140} Q{ox+70} {oy-140} {ox+70} {oy-92} Z" '
             f'fill="#C4EDFF" fill-opacity="0.9" {stroke(5)}/>')
    b.append(f'<path d="M{ox-22} {oy-94} Q{ox-18} {oy-112} {ox+20} {oy-114} Q{ox+60} {oy-112} {ox+62} {oy-94} Z" fill="#FFB3D1" {stroke(3.5)}/>')
    b.append(f'<ellipse cx="{ox-8}" cy="{oy-124}" rx="9" ry="5" fill="#FFFFFF" fill-opacity="0.7" transform="rotate(-25 {ox-8} {oy-124})"/>')
    b.append(f'<circle cx="{ox+20}" cy="{oy-146}" r="8" fill="#E8334F" {stroke(4)}/>')
    # The spout: a pipe from the body's left side, a lever on top, a nozzle down.
    b.append(f'<rect x="{tip[0]-10}" y="{oy-20}" width="{ox-45-(tip[0]-10)+12}" height="22" rx="10" fill="#B8CCDA" {stroke(4.5)}/>')
    b.append(f'<path d="M{tip[0]-11} {oy-6} L{tip[0]+11} {oy-6} L{tip[0]+8} {tip[1]} L{tip[0]-8} {tip[1]} Z" fill="#DCE8F2" {stroke(4.5)}/>')
    b.append(f'<polyline points="{tip[0]+6},{oy-20} {tip[0]+2},{oy-44}" fill="none" stroke="{INK}" stroke-width="15" stroke-linecap="round"/>')
    b.append(f'<polyline points="{tip[0]+6},{oy-20} {tip[0]+2},{oy-44}" fill="none" stroke="#B8CCDA" stroke-width="7" stroke-linecap="round"/>')
    b.append(f'<circle cx="{tip[0]+2}" cy="{oy-48}" r="10" fill="#FF6FA5" {stroke(4)}/>')
    # Body: a round-cornered strawberry tank with a face and a dial.
    b.append(f'<rect x="{ox-45}" y="{oy-96}" width="130" height="132" rx="36" fill="url(#s12_machine_body)" {stroke(6)}/>')
    b.append(f'<ellipse cx="{ox-12}" cy="{oy-76}" rx="18" ry="8" fill="#FFFFFF" fill-opacity="0.5" transform="rotate(-20 {ox-12} {oy-76})"/>')
    b.append(f'<path d="M{ox+60} {oy-70} Q{ox+78} {oy-40} {ox+66} {oy+20} Q{ox+50} {oy+30} {ox+30} {oy+32} L{ox+60} {oy+32} '
             f'Q{ox+82} {oy+30} {ox+82} {oy+2} L{ox+82} {oy-50} Z" fill="#4A2E3A" fill-opacity="0.14"/>')
    b.append(face(ox + 20, oy - 44, 0.82))
    b.append(f'<rect x="{ox-8}" y="{oy+4}" width="56" height="18" rx="9" fill="#FFFDF7" {stroke(3.5)}/>')
    for i, c in enumerate(("#5FD3B3", "#FFD84D", "#7FD3FF")):
        b.append(f'<circle cx="{ox+4+i*16}" cy="{oy+13}" r="4.5" fill="{c}" {stroke(2)}/>')
    defs = ('<radialGradient id="s12_machine_body" cx="38%" cy="30%" r="75%">'
            '<stop offset="0" stop-color="#FF9CC4"/><stop offset="1" stop-color="#FF6FA5"/></radialGradient>')
    write("s12_machine", svg(MACH_W, MACH_H, "".join(b), defs))


def s12_background():
    b = []
    b.append('<rect x="0" y="0" width="1920" height="740" fill="url(#s12_bg_wall)"/>')
    for x in range(0, 1920, 96):
        b.append(f'<rect x="{x}" y="0" width="48" height="740" fill="#FFFFFF" fill-opacity="0.35"/>')
    # A shop sign band and two windows with boxes stacked on the sills.
    b.append(f'<rect x="-10" y="40" width="1940" height="90" fill="#FF6FA5" {stroke(6)}/>')
    b.append('<rect x="-10" y="50" width="1940" height="10" fill="#FFFFFF" fill-opacity="0.35"/>')
    for i, x in enumerate(range(0, 1960, 60)):
        b.append(f'<path d="M{x} 130 Q{x+30} 170 {x+60} 130 Z" fill="{("#FFB3D1", "#FFFDF7")[i % 2]}" {stroke(4)}/>')
    for wx in (330, 1590):
        b.append(f'<rect x="{wx-210}" y="230" width="420" height="300" rx="28" fill="#FFFDF7" {stroke(6)}/>')
        b.append(f'<rect x="{wx-186}" y="254" width="372" height="252" rx="18" fill="url(#s12_bg_sky)" {stroke(5)}/>')
        b.append(f'<path d="M{wx-120} 330 Q{wx-120} 300 {wx-90} 302 Q{wx-78} 276 {wx-46} 284 Q{wx-16} 276 {wx-6} 304 '
                 f'Q{wx+24} 306 {wx+22} 330 Z" fill="#FFFFFF" stroke="#9FC9E6" stroke-width="5" stroke-linejoin="round"/>')
        b.append(f'<line x1="{wx}" y1="254" x2="{wx}" y2="506" stroke="#FFFDF7" stroke-width="12"/>')
        b.append(f'<rect x="{wx-230}" y="520" width="460" height="26" rx="10" fill="#E8B77A" {stroke(5)}/>')
        for j, c in enumerate(("#7FD3FF", "#FFD84D", "#B39DFF")):
            bx = wx - 150 + j * 110
            b.append(f'<rect x="{bx-46}" y="458" width="92" height="62" rx="12" fill="{c}" {stroke(4)}/>')
            b.append(f'<path d="M{bx} 478 C{bx-8} 468 {bx-20} 478 {bx} 494 C{bx+20} 478 {bx+8} 468 {bx} 478 Z" fill="#FFFDF7" {stroke(3)}/>')
    # A tap-shaped sign in the middle, high enough that the machine's dome
    # passes well under it as the machine glides over a box (its top at 1.3).
    b.append(f'<circle cx="960" cy="265" r="80" fill="#FFFDF7" {stroke(6)}/>')
    b.append('<g transform="translate(960 265) scale(0.72) translate(-960 -340)">')
    b.append(f'<path d="M900 300 L1010 300 Q1024 300 1024 314 L1024 330 L940 330 L940 380 L900 380 Z" fill="#B8CCDA" {stroke(6)}/>')
    b.append(f'<circle cx="962" cy="288" r="16" fill="#FF6FA5" {stroke(6)}/>')
    b.append(f'<path d="M920 392 Q908 412 920 420 Q932 412 920 392 Z" fill="#FFB3D1" {stroke(5)}/>')
    b.append('</g>')
    # Worktop and cupboards.
    b.append(f'<rect x="-10" y="720" width="1940" height="110" fill="url(#s12_bg_top)" {stroke(6)}/>')
    b.append('<rect x="-10" y="728" width="1940" height="8" fill="#FFFFFF" fill-opacity="0.45"/>')
    b.append(f'<rect x="-10" y="826" width="1940" height="28" fill="#7E5BD6" {stroke(6)}/>')
    b.append('<rect x="0" y="852" width="1920" height="240" fill="#B39DFF"/>')
    for x in range(40, 1920, 380):
        b.append(f'<rect x="{x}" y="880" width="340" height="220" rx="26" fill="#C9BAFF" {stroke(5)}/>')
        b.append(f'<circle cx="{x+170}" cy="940" r="14" fill="#FFD84D" {stroke(4)}/>')
    defs = ('<linearGradient id="s12_bg_wall" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#D6F2E8"/><stop offset="1" stop-color="#B8EADB"/></linearGradient>'
            '<linearGradient id="s12_bg_sky" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#7FD3FF"/><stop offset="1" stop-color="#C4EDFF"/></linearGradient>'
            '<linearGradient id="s12_bg_top" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#FFFDF7"/><stop offset="1" stop-color="#FFF4E0"/></linearGradient>')
    write("s12_bg", svg(1920, 1080, "".join(b), defs))


def tap_pictures():
    for n, (face_c, rim_c, cream, shade) in enumerate(BOXES, 1):
        write(f"s12_box{n}", box_svg(face_c, rim_c))
        write(f"s12_fill{n}", fill_svg(cream, shade))
        write(f"s12_stream{n}", stream_svg(cream, shade))
    machine()
    s12_background()


def main():
    os.makedirs(OUT, exist_ok=True)
    if "--timeline" in sys.argv:
        print_timeline()
        return
    wafers()
    knife()
    board()
    tin()
    case()
    m2_background()
    tap_pictures()


if __name__ == "__main__":
    main()
