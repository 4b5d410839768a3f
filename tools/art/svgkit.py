"""What the picture scripts share: SVG files in the style of docs/art-style.md
(100 px = 1 world unit, outline #4A2E3A), gradients, faces and highlights.
A script sets OUT (the folder its pictures go to) before calling svg()."""
import math
import os

OUT = "."
O = "#4A2E3A"


def st(w=6, c=O):
    return f'stroke="{c}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'

def svg(name, w, h, body, defs=""):
    os.makedirs(OUT, exist_ok=True)
    d = f"<defs>{defs}</defs>\n" if defs else ""
    txt = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{d}{body}</svg>\n'
    open(os.path.join(OUT, name + ".svg"), "w").write(txt)

def lin(id, c1, c2, vertical=True, extra=""):
    x2, y2 = ("0%", "100%") if vertical else ("100%", "0%")
    return f'<linearGradient id="{id}" x1="0%" y1="0%" x2="{x2}" y2="{y2}"><stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/></linearGradient>'

def rad(id, c1, c2, cx="38%", cy="30%", r="75%"):
    return f'<radialGradient id="{id}" cx="{cx}" cy="{cy}" r="{r}"><stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/></radialGradient>'

def face(cx, cy, s=1.0, smile=True):
    """Two oval eyes 44 px apart at scale 1, glints, cheeks, a small smile."""
    ex = 22 * s
    out = []
    for sx in (-1, 1):
        x = cx + sx * ex
        out.append(f'<ellipse cx="{x:.1f}" cy="{cy:.1f}" rx="{7*s:.1f}" ry="{10*s:.1f}" fill="{O}"/>')
        out.append(f'<circle cx="{x-2.4*s:.1f}" cy="{cy-3.6*s:.1f}" r="{2.8*s:.1f}" fill="#FFFFFF"/>')
        out.append(f'<ellipse cx="{cx+sx*36*s:.1f}" cy="{cy+13*s:.1f}" rx="{9*s:.1f}" ry="{5.5*s:.1f}" fill="#FF8FB8" opacity="0.75"/>')
    if smile:
        out.append(f'<path d="M{cx-10*s:.1f} {cy+10*s:.1f} Q{cx:.1f} {cy+20*s:.1f} {cx+10*s:.1f} {cy+10*s:.1f}" fill="none" stroke="{O}" stroke-width="{max(2.5, 4*s):.1f}" stroke-linecap="round"/>')
    return "\n".join(out) + "\n"

def hl(cx, cy, rx, ry, rot=-20, op=0.45):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#FFFFFF" opacity="{op}" transform="rotate({rot} {cx} {cy})"/>\n'

def ellipse_pts(cx, cy, rx, ry, a0, a1, n=24):
    pts = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts

def poly(pts):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
