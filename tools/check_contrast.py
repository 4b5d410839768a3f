#!/usr/bin/env python3
"""The contrast of every text in the scene files against what is drawn behind it.

  tools/check_contrast.py [ASSETS_DIR] [--all]

For each text (a `text` component) the colour behind it is worked out from the
scene's own pictures: the sprites drawn before the text (a lower `order`) whose
box covers it, topmost first, each read as an SVG at that point (the topmost
filled shape there; gradients count as the average of their stops; strokes are
left out, as they are the pictures' thin outlines), blended by their opacity
over what lies below, down to the camera's background colour. The text's box
is estimated (half a letter height per character across, 1.2 per line down)
and sampled on a 9 x 5 grid; the figure is the contrast that four samples in
five reach. A text with an outline is measured against its outline, which is
what surrounds every letter. Transparency is left out (texts faded out in the
file are faded in by the game), and things scaled to 0 (waiting to pop in) are
measured at their full size.

Contrast is WCAG 2's: (L1 + 0.05) / (L2 + 0.05) from the relative luminances.
Texts need 4.5:1, large ones 3:1: large is 24 px and up at the reference
1280 x 720 (72 px to a unit), counted as if the face were regular, although
the game draws a bold one, so that the rule holds whatever font is found.
Prints every text failing (all with --all) and exits 1 when one fails.
"""
import json
import math
import re
import sys
from pathlib import Path
from xml.etree import ElementTree

PX_PER_UNIT = 72.0          # 1280 x 720 shows 10 units high
SVG_PX_PER_UNIT = 100.0     # the pictures' scale
LARGE_PX = 24.0
NORMAL_MIN, LARGE_MIN = 4.5, 3.0
DEFAULT_TEXT = (1, 1, 1, 1)
DEFAULT_OUTLINE = (0.29, 0.18, 0.23, 1)
DEFAULT_OUTLINE_WIDTH = 0.06
DEFAULT_BACKGROUND = (1, 0.96, 0.88)


def strip_comments(text):
    """Scene files allow // comments outside strings."""
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == '\\':
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith('//', i):
            while i < len(text) and text[i] != '\n':
                i += 1
            continue
        else:
            out.append(c)
        i += 1
    return ''.join(out)


def load_json(path):
    return json.loads(strip_comments(path.read_text(encoding='utf-8')))


# ---------------------------------------------------------------- colours

def luminance(rgb):
    def lin(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def parse_colour(value):
    value = value.strip()
    if re.fullmatch(r'#[0-9a-fA-F]{6}', value):
        return tuple(int(value[i:i + 2], 16) / 255 for i in (1, 3, 5))
    if re.fullmatch(r'#[0-9a-fA-F]{3}', value):
        return tuple(int(c * 2, 16) / 255 for c in value[1:])
    named = {'white': (1, 1, 1), 'black': (0, 0, 0)}
    return named.get(value.lower())


def blend(top, alpha, below):
    return tuple(t * alpha + b * (1 - alpha) for t, b in zip(top, below))


# ---------------------------------------------------------------- pictures

def number_list(text):
    return [float(n) for n in re.findall(r'-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?', text)]


def mat_mul(a, b):
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def parse_transform(text):
    m = (1, 0, 0, 1, 0, 0)
    for name, args in re.findall(r'(\w+)\s*\(([^)]*)\)', text or ''):
        v = number_list(args)
        if name == 'translate':
            t = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == 'scale':
            t = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == 'rotate':
            a = math.radians(v[0])
            t = (math.cos(a), math.sin(a), -math.sin(a), math.cos(a), 0, 0)
            if len(v) == 3:
                t = mat_mul(mat_mul((1, 0, 0, 1, v[1], v[2]), t), (1, 0, 0, 1, -v[1], -v[2]))
        elif name == 'matrix':
            t = tuple(v[:6])
        else:
            continue
        m = mat_mul(m, t)
    return m


def invert(m):
    a, b, c, d, e, f = m
    det = a * d - b * c
    if abs(det) < 1e-12:
        return None
    return (d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det)


def apply(m, x, y):
    return m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]


def path_polygons(d):
    """The path's outline as polygons; curves are followed in small steps."""
    tokens = re.findall(r'[A-Za-z]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?', d)
    polys, poly = [], []
    x = y = sx = sy = 0.0
    cmd, i = None, 0

    def take(n):
        nonlocal i
        vals = [float(t) for t in tokens[i:i + n]]
        i += n
        return vals

    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
            if cmd in 'Zz':
                if poly:
                    polys.append(poly)
                poly, x, y = [], sx, sy
                continue
        if cmd is None:
            break
        rel = cmd.islower()
        c = cmd.upper()
        ox, oy = (x, y) if rel else (0.0, 0.0)
        if c == 'M':
            if poly:
                polys.append(poly)
            px, py = take(2)
            x, y = ox + px, oy + py
            sx, sy, poly = x, y, [(x, y)]
            cmd = 'l' if rel else 'L'
        elif c == 'L':
            px, py = take(2)
            x, y = ox + px, oy + py
            poly.append((x, y))
        elif c == 'H':
            x = (x if rel else 0) + take(1)[0]
            poly.append((x, y))
        elif c == 'V':
            y = (y if rel else 0) + take(1)[0]
            poly.append((x, y))
        elif c in 'QC':
            n = 4 if c == 'Q' else 6
            v = take(n)
            pts = [(x, y)] + [(ox + v[k], oy + v[k + 1]) for k in range(0, n, 2)]
            for s in range(1, 9):
                t = s / 8
                q = pts
                while len(q) > 1:
                    q = [((1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1]) for a, b in zip(q, q[1:])]
                poly.append(q[0])
            x, y = pts[-1]
        elif c in 'ST':
            v = take(4 if c == 'S' else 2)
            x, y = ox + v[-2], oy + v[-1]
            poly.append((x, y))
        elif c == 'A':
            rx, ry, rot, large, sweep, px, py = take(7)
            ex, ey = ox + px, oy + py
            poly.extend(arc_points(x, y, rx, ry, rot, large, sweep, ex, ey))
            x, y = ex, ey
        else:
            break
    if poly:
        polys.append(poly)
    return polys


def arc_points(x1, y1, rx, ry, rot, large, sweep, x2, y2):
    """An SVG elliptical arc as points (the endpoint parameterisation's centre form)."""
    if rx == 0 or ry == 0:
        return [(x2, y2)]
    phi = math.radians(rot)
    cp, sp = math.cos(phi), math.sin(phi)
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    x1p, y1p = cp * dx + sp * dy, -sp * dx + cp * dy
    rx, ry = abs(rx), abs(ry)
    lam = x1p ** 2 / rx ** 2 + y1p ** 2 / ry ** 2
    if lam > 1:
        rx, ry = rx * math.sqrt(lam), ry * math.sqrt(lam)
    num = rx ** 2 * ry ** 2 - rx ** 2 * y1p ** 2 - ry ** 2 * x1p ** 2
    den = rx ** 2 * y1p ** 2 + ry ** 2 * x1p ** 2
    k = math.sqrt(max(0.0, num / den)) if den else 0.0
    if bool(large) == bool(sweep):
        k = -k
    cxp, cyp = k * rx * y1p / ry, -k * ry * x1p / rx
    cx, cy = cp * cxp - sp * cyp + (x1 + x2) / 2, sp * cxp + cp * cyp + (y1 + y2) / 2

    def angle(ux, uy, vx, vy):
        return math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)
    t1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry)
    dt = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry)
    if not sweep and dt > 0:
        dt -= 2 * math.pi
    elif sweep and dt < 0:
        dt += 2 * math.pi
    pts = []
    for s in range(1, 13):
        t = t1 + dt * s / 12
        pts.append((cx + rx * math.cos(t) * cp - ry * math.sin(t) * sp,
                    cy + rx * math.cos(t) * sp + ry * math.sin(t) * cp))
    return pts


def inside_polygons(polys, x, y):
    """Non-zero winding, the SVG default fill rule."""
    winding = 0
    for poly in polys:
        for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
            if y0 <= y < y1 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) > 0:
                winding += 1
            elif y1 <= y < y0 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) < 0:
                winding -= 1
    return winding != 0


def first_attributes_only(svg):
    """An attribute given twice is an XML error; the game's rasteriser takes the first."""
    def tidy(tag):
        seen = set()

        def keep(m):
            if m.group(1) in seen:
                return ''
            seen.add(m.group(1))
            return m.group(0)
        return re.sub(r'\s([\w:-]+)\s*=\s*("[^"]*"|\'[^\']*\')', keep, tag.group(0))
    return re.sub(r'<[^>!?]+>', tidy, svg)


class Picture:
    """An SVG read as filled shapes, to tell the colour at a point."""

    def __init__(self, path):
        root = ElementTree.fromstring(first_attributes_only(path.read_text(encoding='utf-8')))
        self.width = float(re.match(r'[\d.]+', root.get('width')).group())
        self.height = float(re.match(r'[\d.]+', root.get('height')).group())
        vb = number_list(root.get('viewBox', '')) or [0, 0, self.width, self.height]
        base = (self.width / vb[2], 0, 0, self.height / vb[3], -vb[0] * self.width / vb[2], -vb[1] * self.height / vb[3])
        self.gradients = {}
        for el in root.iter():
            tag = el.tag.split('}')[-1]
            if tag in ('linearGradient', 'radialGradient'):
                stops = []
                for stop in el:
                    style = dict(kv.split(':', 1) for kv in (stop.get('style') or '').split(';') if ':' in kv)
                    col = parse_colour(stop.get('stop-color') or style.get('stop-color', '#000'))
                    op = float(stop.get('stop-opacity') or style.get('stop-opacity', 1))
                    if col:
                        stops.append((col, op))
                if stops:
                    self.gradients[el.get('id')] = (
                        tuple(sum(c[0][k] for c in stops) / len(stops) for k in range(3)),
                        sum(c[1] for c in stops) / len(stops))
        self.shapes = []  # (inverse transform, hit test, colour, opacity), in drawing order
        self._walk(root, base, 1.0, None)

    def _fill(self, el, inherited):
        fill = el.get('fill', inherited)
        style = dict(kv.strip().split(':', 1) for kv in (el.get('style') or '').split(';') if ':' in kv)
        return style.get('fill', fill)

    def _walk(self, el, m, opacity, fill):
        tag = el.tag.split('}')[-1]
        if tag in ('defs', 'clipPath', 'mask', 'linearGradient', 'radialGradient', 'filter', 'title'):
            return
        m = mat_mul(m, parse_transform(el.get('transform')))
        opacity *= float(el.get('opacity', 1))
        fill = self._fill(el, fill)
        if tag in ('svg', 'g'):
            for child in el:
                self._walk(child, m, opacity, fill)
            return
        hit = self._hit_test(tag, el)
        if hit is None or fill in (None, 'none'):
            return
        opacity *= float(el.get('fill-opacity', 1))
        ref = re.fullmatch(r'url\(#([^)]+)\)', fill)
        if ref:
            colour, stop_opacity = self.gradients.get(ref.group(1), ((0, 0, 0), 0))
            opacity *= stop_opacity
        else:
            colour = parse_colour(fill)
        inv = invert(m)
        if colour and inv and opacity > 0:
            self.shapes.append((inv, hit, colour, opacity))

    @staticmethod
    def _hit_test(tag, el):
        f = lambda name: float(el.get(name, 0))
        if tag == 'rect':
            x, y, w, h = f('x'), f('y'), f('width'), f('height')
            return lambda px, py: x <= px <= x + w and y <= py <= y + h
        if tag in ('circle', 'ellipse'):
            cx, cy = f('cx'), f('cy')
            rx = f('r') if tag == 'circle' else f('rx')
            ry = f('r') if tag == 'circle' else f('ry')
            if rx <= 0 or ry <= 0:
                return None
            return lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1
        if tag in ('polygon', 'path'):
            if tag == 'polygon':
                v = number_list(el.get('points', ''))
                polys = [list(zip(v[0::2], v[1::2]))]
            else:
                polys = path_polygons(el.get('d', ''))
            return lambda px, py: inside_polygons(polys, px, py)
        return None

    def colour_at(self, x, y, below):
        """Picture pixel (x, y) from the top left, drawn over `below`."""
        hits = []
        for inv, hit, colour, opacity in self.shapes:
            if hit(*apply(inv, x, y)):
                hits.append((colour, opacity))
        colour = below
        for top, opacity in hits:
            colour = blend(top, opacity, colour)
        return colour


# ---------------------------------------------------------------- scenes

def as_vec(value, default):
    if value is None:
        return default
    if isinstance(value, (int, float)):
        return (value, value)
    return (value[0], value[1] if len(value) > 1 else value[0])


def flatten(objects, prefabs, parent_pos=(0, 0), parent_scale=(1, 1), out=None):
    out = [] if out is None else out
    for obj in objects:
        if 'prefab' in obj and obj['prefab'] in prefabs:
            merged = dict(prefabs[obj['prefab']])
            for key, value in obj.items():
                if isinstance(value, dict) and isinstance(merged.get(key), dict):
                    merged[key] = {**merged[key], **value}
                else:
                    merged[key] = value
            obj = merged
        local = as_vec(obj.get('position'), (0, 0))
        # Things shrunk to nothing wait to pop in: measured at their full size.
        scale = tuple(v if v != 0 else 1 for v in as_vec(obj.get('scale'), (1, 1)))
        pos = (parent_pos[0] + parent_scale[0] * local[0], parent_pos[1] + parent_scale[1] * local[1])
        world_scale = (parent_scale[0] * scale[0], parent_scale[1] * scale[1])
        out.append((obj, pos, world_scale))
        flatten(obj.get('children', []), prefabs, pos, world_scale, out)
    return out


def load_scene(path, scenes_dir):
    scene = load_json(path)
    includes = scene.get('include', [])
    includes = [includes] if isinstance(includes, str) else includes
    objects, prefabs = [], {}
    for inc in includes:
        shared = load_json(scenes_dir / inc)
        objects += shared.get('objects', [])
        prefabs.update(shared.get('prefabs', {}))
    prefabs.update(scene.get('prefabs', {}))
    return objects + scene.get('objects', []), prefabs


class Checker:
    def __init__(self, assets):
        self.assets = assets
        self.pictures = {}

    def picture(self, name):
        if name not in self.pictures:
            path = self.assets / 'sprites' / (name + '.svg')
            self.pictures[name] = Picture(path) if path.is_file() else None
        return self.pictures[name]

    def scene(self, path):
        objects, prefabs = load_scene(path, self.assets / 'scenes')
        flat = flatten(objects, prefabs)
        background = DEFAULT_BACKGROUND
        sprites = []
        for obj, pos, scale in flat:
            if 'camera' in obj and isinstance(obj['camera'], dict) and 'background' in obj['camera']:
                background = tuple(obj['camera']['background'][:3])
            sprite = obj.get('sprite')
            if isinstance(sprite, dict) and sprite.get('picture'):
                pic = self.picture(sprite['picture'])
                if pic:
                    size = sprite.get('size')
                    w, h = (size[0], size[1]) if size else (pic.width / SVG_PX_PER_UNIT, pic.height / SVG_PX_PER_UNIT)
                    w, h = w * abs(scale[0]), h * abs(scale[1])
                    if w > 0 and h > 0:
                        sprites.append((sprite.get('order', 0), pos, (w, h), pic))
        results = []
        for obj, pos, scale in flat:
            text = obj.get('text')
            if not isinstance(text, dict) or not text.get('text'):
                continue
            results.append(self.measure(path.stem, obj['name'], text, pos, scale, sprites, background))
        return results

    def measure(self, scene, name, text, pos, scale, sprites, background):
        colour = tuple(text.get('color', DEFAULT_TEXT))
        size = text.get('size', 0.6) * max(abs(scale[0]), abs(scale[1]))
        lines = text['text'].split('\n')
        large = size * PX_PER_UNIT >= LARGE_PX
        need = LARGE_MIN if large else NORMAL_MIN
        outline = tuple(text.get('outline', DEFAULT_OUTLINE))
        # Colours faded out (alpha 0) are faded in by the game: measured as shown.
        if text.get('outlineWidth', DEFAULT_OUTLINE_WIDTH) > 0:
            return (scene, name, lines[0], contrast(colour, outline), need, 'its outline')
        w = 0.5 * size * max(len(line) for line in lines)
        h = 1.2 * size * len(lines)
        # A text with a box wraps and shrinks to stay inside it.
        if 'box' in text:
            w, h = min(w, text['box'][0] * abs(scale[0])), min(h, text['box'][1] * abs(scale[1]))
        align = text.get('align', 'center')
        left = pos[0] - (0 if align == 'left' else w if align == 'right' else w / 2)
        order = text.get('order', 0)
        behind = sorted((s for s in sprites if s[0] < order), key=lambda s: s[0])
        samples = []
        for i in range(9):
            for j in range(5):
                x, y = left + w * (i + 0.5) / 9, pos[1] - h / 2 + h * (j + 0.5) / 5
                samples.append(contrast(colour, self.colour_under(x, y, behind, background)))
        samples.sort()
        return (scene, name, lines[0], samples[len(samples) // 5], need, 'the pictures behind')

    @staticmethod
    def colour_under(x, y, behind, background):
        colour = background
        for _, (cx, cy), (w, h), pic in behind:
            u, v = (x - cx) / w + 0.5, 0.5 - (y - cy) / h
            if 0 <= u <= 1 and 0 <= v <= 1:
                colour = pic.colour_at(u * pic.width, v * pic.height, colour)
        return colour


def main(argv):
    show_all = '--all' in argv
    args = [a for a in argv if a != '--all']
    assets = Path(args[0]) if args else Path(__file__).resolve().parent.parent / 'assets'
    checker = Checker(assets)
    failed = 0
    for path in sorted((assets / 'scenes').glob('*.json')):
        for scene, name, first_line, ratio, need, against in checker.scene(path):
            bad = ratio < need
            failed += bad
            if bad or show_all:
                print(f"{'FAIL' if bad else 'ok  '} {ratio:5.2f}:1 (needs {need}) {scene}/{name} "
                      f"\"{first_line[:40]}\" against {against}")
    print(f"check_contrast: {failed} text(s) below the contrast they need")
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
