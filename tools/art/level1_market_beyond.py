#!/usr/bin/env python3
"""The supermarket beyond the view (assets/sprites/level1/market_bg_beyond.svg):
the market's ceiling, awning, wall, wainscot and tiled floor with nothing on
them, 27.2 units wide, for the strips beside the view in a wide window.

The scene keeps it centred on its panning camera, under the real walls, so
only what lies outside the view shows. Its patterns line up with the market
pictures (market_bg_a/_b) while the camera rests at the first shelf (x 2.1):
picture x / 100 - 11.5 is the world x there.

Run from the repository root: python3 tools/art/level1_market_beyond.py
Style: docs/art-style.md (100 px = 1 world unit, outline #4A2E3A)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import svgkit  # noqa: E402
from svgkit import st, svg  # noqa: E402

svgkit.OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites", "level1")

W, H = 2720, 1080
LINE = "#4A2E3A"


def beyond():
    b = [f'<rect x="0" y="0" width="{W}" height="820" fill="url(#beyond_wall)"/>',
         f'<rect x="0" y="0" width="{W}" height="56" fill="#F6DCC0"/>',
         f'<line x1="-10" y1="56" x2="{W + 10}" y2="56" stroke="{LINE}" stroke-width="5" opacity="0.35"/>']
    # Awning: scallops first (the band's edge covers their tops), pink on world x = 0.9 (mod 1).
    for i, cx in enumerate(range(-60, W + 60, 50)):
        fill = "#FF6FA5" if (cx - 40) % 100 == 0 else "#FFB3D1"
        b.append(f'<path d="M{cx - 25} 206 Q{cx - 25} 236 {cx} 236 Q{cx + 25} 236 {cx + 25} 206 Z" fill="{fill}" {st(5)}/>')
    b.append(f'<rect x="-10" y="116" width="{W + 20}" height="92" fill="#FF6FA5" {st(6)}/>')
    b.append(f'<rect x="-10" y="126" width="{W + 20}" height="8" fill="#FFFFFF" opacity="0.45"/>')
    b.append(f'<rect x="-10" y="192" width="{W + 20}" height="8" fill="{LINE}" opacity="0.12"/>')
    # Wainscot, its grooves on world x = 0.75 (mod 1.5).
    b.append(f'<rect x="0" y="640" width="{W}" height="160" fill="#D6F2E8"/>')
    for x in range(25, W + 150, 150):
        b.append(f'<line x1="{x}" y1="660" x2="{x}" y2="792" stroke="#5FD3B3" stroke-width="4" opacity="0.55"/>')
    b.append(f'<rect x="-10" y="632" width="{W + 20}" height="16" fill="#5FD3B3" {st(5)}/>')
    b.append(f'<rect x="-10" y="636" width="{W + 20}" height="4" fill="#FFFFFF" opacity="0.45"/>')
    b.append(f'<rect x="-10" y="796" width="{W + 20}" height="26" fill="#2BB39A" {st(5)}/>')
    # Floor: 1.5-unit tiles, every other one darker, rows offset; edges on whole multiples of 1.5.
    b.append(f'<rect x="0" y="820" width="{W}" height="260" fill="#FFF4E0"/>')
    rows = [(820, 48, -200), (868, 56, -50), (924, 66, -200), (990, 90, -50)]
    for y, h, first in rows:
        for x in range(first, W + 150, 300):
            b.append(f'<rect x="{x}" y="{y}" width="150" height="{h}" fill="#F4DDBD"/>')
    for y in (868, 924, 990):
        b.append(f'<line x1="-10" y1="{y}" x2="{W + 10}" y2="{y}" stroke="#E2C49D" stroke-width="3"/>')
    for x in range(100, W + 150, 150):
        b.append(f'<line x1="{x}" y1="820" x2="{x}" y2="1090" stroke="#E2C49D" stroke-width="3"/>')
    b.append(f'<rect x="0" y="820" width="{W}" height="70" fill="url(#beyond_floor)"/>')
    b.append(f'<line x1="-10" y1="820" x2="{W + 10}" y2="820" stroke="{LINE}" stroke-width="6"/>')
    defs = ('<linearGradient id="beyond_wall" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#FFF8EA"/><stop offset="1" stop-color="#FCE8CF"/></linearGradient>'
            '<linearGradient id="beyond_floor" x1="0%" y1="0%" x2="0%" y2="100%">'
            f'<stop offset="0" stop-color="{LINE}" stop-opacity="0.10"/>'
            f'<stop offset="1" stop-color="{LINE}" stop-opacity="0"/></linearGradient>')
    svg("market_bg_beyond", W, H, "\n".join(b) + "\n", defs)


if __name__ == "__main__":
    beyond()
