#!/usr/bin/env python3
"""Draws the game's pictures.

Every picture is described here as SVG, written under tools/content/pictures/svg/ (committed, so a
change shows as a readable diff) and rasterised with rsvg-convert (Debian's librsvg2-bin) into the
resource folder at its fixed size. Running the script again with the same librsvg gives the same
files byte for byte.

    tools/content/pictures/make_pictures.py            # everything
    tools/content/pictures/make_pictures.py --check    # only report what is out of date
    tools/content/pictures/make_pictures.py --landmarks   # list estates without a landmark
    tools/content/pictures/make_pictures.py --sheet /tmp/sheet.png   # also a contact sheet

--check compares the SVG sources and the border side files with what the script would write, byte
for byte, and the PNGs through rasterised.tsv beside this script: each PNG's size and the hashes
of the SVG it was rasterised from and of the PNG itself. It does not rasterise again, because
rsvg-convert's bytes and pixels (text above all) change with the versions of librsvg, cairo,
pango and the fonts, so no comparison of new pixels with the committed ones is both strict and
free of false alarms on another machine; tools/generated.py says more.

The estate postcards follow the stage tables resources/Data/Board/Stage1..6.tsv: one postcard per
estate name (dots removed from the file name, as the real estate window looks it up). A name
without an entry in LANDMARKS gets the emblem drawing and a warning, so a new place shows up but
asks for a proper landmark.

Style: flat colours with one dark outline colour, rounded joins, NanumGothic Bold for every text,
and nothing told apart by colour alone (each rank band also has its name, a pattern and a symbol;
each pawn face its own head shape).
"""

import base64
import math
import re
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[2]
# Keeps the source folders free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, str(REPO / "tools"))

from generated import GeneratedFiles  # noqa: E402

MANIFEST = HERE / "rasterised.tsv"
SVG_DIR = HERE / "svg"
RESOURCES = REPO / "resources"
BOARD_DIR = RESOURCES / "Data" / "Board"
STAGES = range(1, 7)

FONT = "NanumGothic"
INK = "#3B2F2F"  # the one outline colour of every drawing
PAPER = "#FFF8E7"
GOLD = "#FFC107"
GOLD_DARK = "#C68A00"

# Rank bands: colour, Korean name, frame pattern and symbol (never the colour alone).
BANDS = {
    "Orange": {"color": "#EF6C00", "light": "#FFE0B2", "name": "주황", "pattern": "dots", "symbol": "circle"},
    "Green": {"color": "#2E7D32", "light": "#C8E6C9", "name": "초록", "pattern": "stripes", "symbol": "triangle"},
    "Purple": {"color": "#6A1B9A", "light": "#E1BEE7", "name": "보라", "pattern": "checks", "symbol": "diamond"},
    "Red": {"color": "#C62828", "light": "#FFCDD2", "name": "빨강", "pattern": "zigzag", "symbol": "star"},
}

# Pawn colours, pupil first, and each pawn's head shape.
PAWNS = [
    {"color": "#E53935", "dark": "#B71C1C", "head": "round"},
    {"color": "#1E88E5", "dark": "#0D47A1", "head": "box"},
    {"color": "#43A047", "dark": "#1B5E20", "head": "cone"},
    {"color": "#FDD835", "dark": "#C6A700", "head": "star"},
]


# ---------------------------------------------------------------------------------------------
# SVG helpers


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def svg(width, height, body, defs=""):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
    if defs:
        head += f"<defs>\n{defs}</defs>\n"
    return head + body + "</svg>\n"


def text_width(s, size):
    """Estimated advance of `s` in NanumGothic Bold at `size` pixels (measured per character class)."""
    w = 0.0
    for ch in s:
        if "\uac00" <= ch <= "\ud7a3" or "\u3130" <= ch <= "\u318f":
            w += 0.92
        elif ch == " ":
            w += 0.30
        elif ch in ",.:;!'|":
            w += 0.30
        elif ch.isdigit():
            w += 0.56
        elif ch.isupper():
            w += 0.68
        else:
            w += 0.56
    return w * size


def fit(s, size, max_width):
    """The largest font size up to `size` at which `s` fits in `max_width`."""
    w = text_width(s, size)
    return size if w <= max_width else max(10, int(size * max_width / w))


def text(x, y, s, size, fill=INK, anchor="middle", stroke=None, stroke_width=0, weight="bold", extra=""):
    outline = ""
    if stroke:
        outline = (f' stroke="{stroke}" stroke-width="{stroke_width}" stroke-linejoin="round"'
                   ' paint-order="stroke"')
    return (f'<text x="{x:.1f}" y="{y:.1f}" font-family="{FONT}" font-weight="{weight}" font-size="{size}"'
            f' text-anchor="{anchor}" fill="{fill}"{outline}{extra}>{esc(s)}</text>\n')


def shape(kind, attrs, fill, stroke=INK, width=4, extra=""):
    s = f' stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    return f'<{kind} {attrs} fill="{fill}"{s}{extra}/>\n'


def rect(x, y, w, h, fill, rx=0, stroke=INK, width=4, extra=""):
    return shape("rect", f'x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{rx}"', fill, stroke, width, extra)


def circle(cx, cy, r, fill, stroke=INK, width=4, extra=""):
    return shape("circle", f'cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}"', fill, stroke, width, extra)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, width=4, extra=""):
    return shape("ellipse", f'cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}"', fill, stroke, width, extra)


def path(d, fill, stroke=INK, width=4, extra=""):
    return shape("path", f'd="{d}"', fill, stroke, width, extra)


def poly(points, fill, stroke=INK, width=4, extra=""):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return shape("polygon", f'points="{pts}"', fill, stroke, width, extra)


def line(x1, y1, x2, y2, stroke=INK, width=4, extra=""):
    return (f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{stroke}"'
            f' stroke-width="{width}" stroke-linecap="round"{extra}/>\n')


def group(body, transform="", extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}{extra}>\n{body}</g>\n"


def star_points(cx, cy, r_out, r_in, n=5, rotation=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotation + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r, fill, stroke=INK, width=4, inner=0.45, n=5):
    return poly(star_points(cx, cy, r, r * inner, n), fill, stroke, width)


def band_symbol(kind, cx, cy, r, fill, stroke=INK, width=3):
    if kind == "circle":
        return circle(cx, cy, r * 0.8, fill, stroke, width)
    if kind == "triangle":
        return poly([(cx, cy - r), (cx + r * 0.95, cy + r * 0.7), (cx - r * 0.95, cy + r * 0.7)], fill, stroke, width)
    if kind == "diamond":
        return poly([(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)], fill, stroke, width)
    return star(cx, cy, r, fill, stroke, width)


def band_pattern(band_key):
    """A white pattern tile for the band's frame."""
    b = BANDS[band_key]
    pid = f"pat{band_key}"
    white = 'fill="#FFFFFF" fill-opacity="0.45"'
    if b["pattern"] == "dots":
        tile = f'<circle cx="8" cy="8" r="4" {white}/><circle cx="0" cy="0" r="4" {white}/>' \
               f'<circle cx="16" cy="0" r="4" {white}/><circle cx="0" cy="16" r="4" {white}/>' \
               f'<circle cx="16" cy="16" r="4" {white}/>'
        size = 16
    elif b["pattern"] == "stripes":
        tile = f'<path d="M-4,4 L4,-4 M0,16 L16,0 M12,20 L20,12" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="4"/>'
        size = 16
    elif b["pattern"] == "checks":
        tile = f'<rect x="0" y="0" width="8" height="8" {white}/><rect x="8" y="8" width="8" height="8" {white}/>'
        size = 16
    else:
        tile = (f'<path d="M0,12 L5,4 L10,12 L15,4 L20,12" fill="none" stroke="#FFFFFF" stroke-opacity="0.5"'
                f' stroke-width="3" stroke-linejoin="miter"/>')
        size = 20
    return (f'<pattern id="{pid}" patternUnits="userSpaceOnUse" width="{size}" height="{size}">{tile}</pattern>\n',
            f"url(#{pid})")


def linear(pid, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{pid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>\n')


def coin(cx, cy, r, label="원", width=4):
    body = circle(cx, cy, r, GOLD, INK, width)
    body += circle(cx, cy, r * 0.74, "none", GOLD_DARK, max(2, width - 1))
    body += text(cx, cy + r * 0.32, label, int(r * 0.9), fill="#7A4F00")
    return body


def arrow(cx, top, bottom, w, fill, up):
    """A fat vertical arrow between `top` and `bottom`, pointing up or down."""
    head = w * 1.1
    if up:
        pts = [(cx, top), (cx + head, top + head), (cx + w / 2, top + head), (cx + w / 2, bottom),
               (cx - w / 2, bottom), (cx - w / 2, top + head), (cx - head, top + head)]
    else:
        pts = [(cx, bottom), (cx + head, bottom - head), (cx + w / 2, bottom - head), (cx + w / 2, top),
               (cx - w / 2, top), (cx - w / 2, bottom - head), (cx - head, bottom - head)]
    return poly(pts, fill)


def piggy(cx, cy, s, fill="#F48FB1"):
    """A piggy bank facing right, centred at (cx, cy), about 200*s wide."""
    d = INK
    body = ""
    body += rect(cx - 62 * s, cy + 40 * s, 24 * s, 34 * s, fill, rx=6 * s)  # legs
    body += rect(cx + 34 * s, cy + 40 * s, 24 * s, 34 * s, fill, rx=6 * s)
    body += path(f"M{cx - 92 * s:.1f},{cy - 6 * s:.1f} q-22,-4 -20,-24", "none", d, 4)  # tail
    body += ellipse(cx, cy, 96 * s, 68 * s, fill)
    body += poly([(cx + 24 * s, cy - 58 * s), (cx + 40 * s, cy - 96 * s), (cx + 62 * s, cy - 50 * s)], fill)  # ear
    body += ellipse(cx + 92 * s, cy + 6 * s, 22 * s, 26 * s, fill)  # snout
    body += circle(cx + 86 * s, cy + 2 * s, 4 * s, d, "none")
    body += circle(cx + 98 * s, cy + 2 * s, 4 * s, d, "none")
    body += circle(cx + 52 * s, cy - 18 * s, 7 * s, d, "none")  # eye
    body += rect(cx - 30 * s, cy - 70 * s, 60 * s, 10 * s, "#6D4C41", rx=5 * s, width=3)  # coin slot
    return body


# ---------------------------------------------------------------------------------------------
# Faces, finger, game-over stamp


def head_shape(kind, color, cx=64, cy=68):
    if kind == "round":
        return circle(cx, cy, 50, color, INK, 5)
    if kind == "box":
        return rect(cx - 48, cy - 48, 96, 96, color, rx=14, width=5)
    if kind == "cone":
        # A cone hat that is part of the head: pointed top, round chin.
        return path(f"M{cx},{cy - 62} C{cx + 20},{cy - 30} {cx + 54},{cy - 2} {cx + 52},{cy + 20} "
                    f"C{cx + 50},{cy + 50} {cx - 50},{cy + 50} {cx - 52},{cy + 20} "
                    f"C{cx - 54},{cy - 2} {cx - 20},{cy - 30} {cx},{cy - 62} Z", color, INK, 5)
    # Round face wearing a large star badge on the forehead.
    return circle(cx, cy + 6, 46, color, INK, 5)


def face(pawn, sad):
    p = PAWNS[pawn]
    cx, cy = 64, 68
    body = ""
    if p["head"] == "star":
        body += head_shape("star", p["color"], cx, cy)
        body += star(cx, cy - 40, 24, "#FF8F00", INK, 4, inner=0.5)
        eye_y, mouth_y = cy + 6, cy + 30
    elif p["head"] == "cone":
        body += head_shape("cone", p["color"], cx, cy)
        body += circle(cx, cy - 62, 7, "#FFFFFF", INK, 3)  # bobble on the tip
        eye_y, mouth_y = cy + 10, cy + 32
    else:
        body += head_shape(p["head"], p["color"], cx, cy)
        eye_y, mouth_y = cy - 6, cy + 22
    for ex in (cx - 19, cx + 19):
        body += ellipse(ex, eye_y, 10, 12, "#FFFFFF", INK, 3)
        body += circle(ex + (0 if sad else 2), eye_y + (3 if sad else 1), 5, INK, "none")
    if sad:
        body += line(cx - 30, eye_y - 15, cx - 12, eye_y - 23, INK, 4)  # brows raised in the middle
        body += line(cx + 30, eye_y - 15, cx + 12, eye_y - 23, INK, 4)
        body += path(f"M{cx - 16},{mouth_y + 6} Q{cx},{mouth_y - 10} {cx + 16},{mouth_y + 6}", "none", INK, 5)
        body += path(f"M{cx + 27},{eye_y + 12} q-7,12 0,16 q7,-4 0,-16 Z", "#64B5F6", INK, 2)  # tear
    else:
        body += path(f"M{cx - 18},{mouth_y - 4} Q{cx},{mouth_y + 16} {cx + 18},{mouth_y - 4}", "none", INK, 5)
        body += circle(cx - 32, mouth_y - 4, 7, "#FFFFFF", "none", extra=' fill-opacity="0.35"')
        body += circle(cx + 32, mouth_y - 4, 7, "#FFFFFF", "none", extra=' fill-opacity="0.35"')
    return svg(128, 128, body)


def finger():
    # A hand pointing down at the current player's panel, seen from the back, with a sleeve cuff.
    skin, nail = "#FFCC99", "#FFE9D6"
    body = rect(34, 4, 60, 22, "#42A5F5", rx=6, width=5)  # cuff
    body += rect(30, 20, 64, 54, skin, rx=20, width=5)  # back of the hand
    for y in (50, 64, 78):  # folded fingers beside the pointing one
        body += rect(70, y - 6, 28, 18, skin, rx=9, width=4)
    body += rect(18, 30, 22, 42, skin, rx=11, width=5)  # thumb
    body += rect(46, 44, 26, 80, skin, rx=13, width=5)  # index finger, tip at the bottom
    body += rect(52, 98, 14, 16, nail, rx=6, width=2)
    body += rect(48, 44, 22, 14, skin, stroke="none")  # joins the finger to the hand
    return svg(128, 128, body)


def game_over():
    red = "#D32F2F"
    body = group(
        rect(10, 12, 236, 104, "#FFFFFF", rx=16, stroke=red, width=8, extra=' fill-opacity="0.85"')
        + rect(22, 24, 212, 80, "none", rx=10, stroke=red, width=3)
        + text(128, 78, "탈락", 54, fill=red)
        + text(128, 100, "GAME OVER", 16, fill=red),
        transform="rotate(-8 128 64)")
    return svg(256, 128, body)


# ---------------------------------------------------------------------------------------------
# Rank badges 1..4: digit, shape and metal


def rank_badge(n):
    metal = ["#FFC107", "#CFD8DC", "#D7935B", "#90CAF9"][n - 1]
    rim = ["#C68A00", "#78909C", "#8D5524", "#1E88E5"][n - 1]
    cx, cy = 64, 70
    body = ""
    if n <= 3:  # ribbons for the medals
        body += poly([(40, 4), (58, 4), (70, 44), (52, 44)], "#E53935", INK, 3)
        body += poly([(88, 4), (70, 4), (58, 44), (76, 44)], "#1E88E5", INK, 3)
    if n == 1:
        body += poly(star_points(cx, cy, 56, 44, n=12), metal, INK, 4)
        body += poly([(42, 34), (50, 18), (64, 30), (78, 18), (86, 34)], "#FFE082", INK, 3)  # crown
    elif n == 2:
        body += circle(cx, cy, 50, metal, INK, 4)
        body += circle(cx, cy, 40, "none", rim, 3)
    elif n == 3:
        body += path(f"M{cx - 46},{cy - 40} L{cx + 46},{cy - 40} L{cx + 46},{cy + 2} "
                     f"Q{cx + 44},{cy + 40} {cx},{cy + 54} Q{cx - 44},{cy + 40} {cx - 46},{cy + 2} Z", metal, INK, 4)
    else:
        pts = [(cx + 54 * math.cos(math.radians(a)), cy - 6 + 54 * math.sin(math.radians(a))) for a in range(0, 360, 60)]
        body += poly(pts, metal, INK, 4)
    dy = 4 if n != 3 else 0
    body += text(cx - 10, cy + 22 + dy, str(n), 60, fill=INK, stroke="#FFFFFF", stroke_width=6)
    body += text(cx + 24, cy + 22 + dy, "등", 26, fill=INK, stroke="#FFFFFF", stroke_width=5)
    return svg(128, 128, body)


# ---------------------------------------------------------------------------------------------
# Quiz marks


def correct_mark():
    green = "#43A047"
    body = circle(200, 176, 160, "#FFFFFF", INK, 6)
    body += circle(200, 176, 104, "none", INK, 58)
    body += circle(200, 176, 104, "none", green, 44)
    body += rect(100, 316, 200, 72, green, rx=24, width=5)
    body += text(200, 368, "정답!", 46, fill="#FFFFFF")
    return svg(400, 400, body)


def wrong_mark():
    red = "#E53935"
    body = circle(200, 176, 160, "#FFFFFF", INK, 6)
    for a in (45, -45):
        body += group(rect(-110, -26, 220, 52, red, rx=24, width=6), transform=f"translate(200 176) rotate({a})")
    body += rect(90, 316, 220, 72, red, rx=24, width=5)
    body += text(200, 368, "틀렸어요", 42, fill="#FFFFFF")
    return svg(400, 400, body)


# ---------------------------------------------------------------------------------------------
# Turn banners


def die_face(x, y, size, pips, fill="#FFFFFF", pip=INK, width=4):
    body = rect(x, y, size, size, fill, rx=size * 0.18, width=width)
    spots = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
             4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
             6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)]}[pips]
    c, step = size / 2, size * 0.27
    for sx, sy in spots:
        body += circle(x + c + sx * step, y + c + sy * step, size * 0.09, pip, "none")
    return body


def banner(label, sub, color, dark, icon):
    defs = linear("bn", color, dark)
    body = ""
    # Folded ribbon ends behind the banner.
    body += poly([(20, 60), (90, 60), (90, 170), (20, 170), (48, 115)], dark, INK, 5)
    body += poly([(780, 60), (710, 60), (710, 170), (780, 170), (752, 115)], dark, INK, 5)
    body += rect(60, 30, 680, 130, "url(#bn)", rx=30, width=6)
    body += rect(72, 42, 656, 106, "none", rx=22, stroke="#FFFFFF", width=3, extra=' stroke-opacity="0.6"')
    body += icon
    size = fit(label, 76, 440)
    body += text(460, 114 if not sub else 102, label, size, fill="#FFFFFF", stroke=INK, stroke_width=10)
    if sub:
        body += text(460, 144, sub, 28, fill="#FFF3E0", stroke=INK, stroke_width=6)
    return svg(800, 200, body, defs)


def my_turn():
    icon = star(170, 95, 56, "#FFEB3B", INK, 5)
    icon += text(170, 108, "나", 32, fill=INK)
    return banner("내 차례!", "주사위를 굴려요", "#FF7043", "#D84315", icon)


def other_turn():
    # An hourglass: waiting for a friend.
    icon = rect(128, 36, 84, 14, "#8D6E63", rx=6, width=4) + rect(128, 140, 84, 14, "#8D6E63", rx=6, width=4)
    icon += path("M140,50 L200,50 Q200,80 176,95 Q200,110 200,140 L140,140 Q140,110 164,95 Q140,80 140,50 Z",
                 "#E3F2FD", INK, 4)
    icon += path("M150,60 L190,60 Q184,78 170,86 Q156,78 150,60 Z", "#FFCA28", "none")
    icon += path("M152,134 L188,134 Q180,114 170,112 Q160,114 152,134 Z", "#FFCA28", "none")
    return banner("친구 차례", "기다려 주세요", "#42A5F5", "#1565C0", icon)


def double_turn():
    icon = group(die_face(-40, -40, 80, 5), transform="translate(140 100) rotate(-12)")
    icon += group(die_face(-40, -40, 80, 5), transform="translate(212 92) rotate(10)")
    return banner("더블!", "한 번 더 굴려요", "#AB47BC", "#6A1B9A", icon)


# ---------------------------------------------------------------------------------------------
# Building icons


def building_level(level):
    wall, roof, glass = "#FFF3E0", "#8D6E63", "#81D4FA"
    body = ""
    if level == 1:  # villa: a house with a pitched roof
        body += rect(24, 58, 80, 52, wall, rx=4)
        body += poly([(14, 62), (64, 20), (114, 62)], "#E57373", INK, 4)
        body += rect(54, 78, 20, 32, roof, rx=2, width=3)
        body += rect(32, 70, 16, 14, glass, width=3)
        body += rect(80, 70, 16, 14, glass, width=3)
    elif level == 2:  # building: a block of flats
        body += rect(30, 20, 68, 90, "#FFE0B2", rx=4)
        for row in range(4):
            for col in range(3):
                body += rect(38 + col * 20, 28 + row * 18, 12, 11, glass, width=2)
        body += rect(56, 96, 16, 14, roof, width=3)
    else:  # hotel: a tall tower with a sign and a flag
        body += line(64, 6, 64, 22, INK, 3)
        body += poly([(64, 6), (82, 11), (64, 16)], "#E53935", INK, 2)
        body += rect(36, 22, 56, 88, "#B39DDB", rx=6)
        body += rect(46, 30, 36, 24, "#FFFFFF", rx=4, width=3)
        body += text(64, 50, "H", 22, fill="#5E35B1")
        for row in range(3):
            body += rect(44, 60 + row * 13, 16, 8, glass, width=2)
            body += rect(68, 60 + row * 13, 16, 8, glass, width=2)
        body += rect(56, 98, 16, 12, roof, width=3)
    body += line(8, 110, 120, 110, INK, 4)
    # Level dots: one, two or three.
    for i in range(level):
        x = 64 + (i - (level - 1) / 2) * 20
        body += circle(x, 120, 6, "#FFCA28", INK, 2)
    return svg(128, 128, body)


# ---------------------------------------------------------------------------------------------
# Event and vacation pages (400x300)


def scene_page(sky_top, sky_bottom, ground, label, label_color, inner):
    defs = linear("sky", sky_top, sky_bottom)
    body = rect(6, 6, 388, 288, "url(#sky)", rx=24, width=5)
    if ground:
        body += path("M8,214 Q200,190 392,214 L392,270 Q392,292 370,292 L30,292 Q8,292 8,270 Z", ground, "none")
    body += inner
    w = text_width(label, 36) + 48
    body += rect(200 - w / 2, 236, w, 50, label_color, rx=22, width=4)
    body += text(200, 274, label, 36, fill="#FFFFFF")
    return svg(400, 300, body, defs)


def saving_page():
    inner = piggy(200, 140, 0.9)
    inner += coin(200, 40, 24)
    inner += arrow(258, 20, 80, 16, "#43A047", up=False)
    return scene_page("#E8F5E9", "#C8E6C9", None, "적금 넣기", "#2E7D32", inner)


def recept_page():
    inner = piggy(190, 150, 0.85)
    for x, y in ((110, 48), (160, 30), (215, 36), (268, 56)):
        inner += coin(x, y, 20)
    inner += arrow(318, 18, 92, 16, "#EF6C00", up=True)
    return scene_page("#FFF8E1", "#FFECB3", None, "적금 받기", "#EF6C00", inner)


def travel_page():
    inner = circle(300, 62, 26, "#FFEE58", INK, 3)
    inner += ellipse(90, 70, 40, 16, "#FFFFFF", INK, 3) + ellipse(320, 160, 44, 16, "#FFFFFF", INK, 3)
    plane = ""
    plane += path("M-90,0 Q-90,-18 -60,-18 L70,-18 Q104,-14 110,0 Q104,14 70,18 L-60,18 Q-90,18 -90,0 Z", "#FFFFFF", INK, 4)
    plane += poly([(-10, -14), (30, -14), (-30, -84), (-52, -84)], "#42A5F5", INK, 4)  # wing
    plane += poly([(-10, 14), (30, 14), (-30, 74), (-52, 74)], "#1E88E5", INK, 4)
    plane += poly([(-72, -14), (-52, -14), (-80, -50), (-94, -50)], "#42A5F5", INK, 4)  # tail
    for x in (0, 22, 44):
        plane += circle(x, -2, 6, "#81D4FA", INK, 2)
    inner += group(plane, transform="translate(196 128) rotate(-14)")
    inner += path("M40,206 Q80,186 120,200", "none", "#FFFFFF", 5, extra=' stroke-dasharray="10 10"')
    return scene_page("#81D4FA", "#E1F5FE", "#A5D6A7", "여행", "#1565C0", inner)


def vacation_page():
    inner = circle(320, 64, 30, "#FFEE58", INK, 3)
    inner += path("M8,180 Q200,168 392,180 L392,214 L8,214 Z", "#4FC3F7", "none")  # sea
    inner += line(140, 92, 140, 220, "#6D4C41", 6)  # parasol pole
    inner += path("M60,104 Q140,30 220,104 Q200,92 180,104 Q160,92 140,104 Q120,92 100,104 Q80,92 60,104 Z",
                  "#FF7043", INK, 4)
    inner += path("M100,104 Q120,92 140,104 L140,44 Q110,64 100,104 Z", "#FFF59D", INK, 3)
    inner += path("M196,214 L232,164 L296,164 L276,190 L310,214", "none", "#1E88E5", 8)  # deck chair
    inner += path("M196,214 L232,164 L296,164 L276,190 L310,214", "none", INK, 2)
    return scene_page("#B3E5FC", "#FFF9C4", "#FFE082", "휴가", "#F57C00", inner)


# ---------------------------------------------------------------------------------------------
# Golden-key cards (600x400): card k describes effect k of the golden-key square

CARDS = [
    ("벌금", "10,000원을 내요."),
    ("용돈", "20,000원을 받아요."),
    ("모두에게 선물", "모든 사람이 10,000원씩 받아요."),
    ("적금 넣기", "적금 한 번만큼 돈을 내서 적금에 쌓아요."),
    ("적금 타기", "쌓인 적금을 모두 받아요."),
    ("하이패스", "통행료 면제 하이패스 1장을 받아요."),
    ("월급 인상", "월급이 10,000원 올라요."),
    ("월급 삭감", "월급이 10,000원 줄어요."),
]


def key_icon(x, y, s, fill=GOLD):
    body = circle(x, y, 14 * s, fill, INK, 3)
    body += circle(x, y, 6 * s, "#6D4C41", "none")
    body += rect(x + 12 * s, y - 4 * s, 34 * s, 8 * s, fill, rx=3, width=3)
    body += rect(x + 34 * s, y + 2 * s, 6 * s, 10 * s, fill, width=3)
    body += rect(x + 24 * s, y + 2 * s, 6 * s, 7 * s, fill, width=3)
    return body


def bill(cx, cy, w, h, label):
    body = rect(cx - w / 2, cy - h / 2, w, h, "#A5D6A7", rx=8, width=4)
    body += rect(cx - w / 2 + 8, cy - h / 2 + 8, w - 16, h - 16, "none", rx=4, stroke="#2E7D32", width=2)
    body += circle(cx, cy, h * 0.28, "#C8E6C9", "#2E7D32", 2)
    body += text(cx, cy + h * 0.12, label, int(h * 0.32), fill="#1B5E20")
    return body


def card_icon(k):
    cx, cy = 150, 210
    if k == 0:  # fine: a wallet giving up a coin
        body = coin(cx, cy - 58, 30)
        body += rect(cx - 80, cy - 30, 150, 100, "#8D6E63", rx=16, width=5)
        body += rect(cx + 20, cy, 60, 40, "#A1887F", rx=10, width=4)
        body += circle(cx + 40, cy + 20, 7, GOLD, INK, 2)
        body += arrow(cx - 56, cy - 96, cy - 36, 16, "#E53935", up=True)
        body += circle(cx + 70, cy - 60, 24, "#E53935", INK, 4)
        body += rect(cx + 56, cy - 64, 28, 8, "#FFFFFF", rx=3, stroke="none")
    elif k == 1:  # pocket money: a pile of coins and a plus
        body = ""
        for x, y in ((-50, 50), (0, 50), (50, 50), (-25, 10), (25, 10), (0, -30)):
            body += coin(cx + x, cy + y, 28)
        body += circle(cx + 70, cy - 60, 24, "#43A047", INK, 4)
        body += text(cx + 70, cy - 48, "+", 38, fill="#FFFFFF")
    elif k == 2:  # a present for everyone
        body = rect(cx - 70, cy - 20, 140, 100, "#EF5350", rx=8, width=5)
        body += rect(cx - 80, cy - 50, 160, 36, "#E53935", rx=8, width=5)
        body += rect(cx - 12, cy - 50, 24, 130, "#FFEB3B", width=4)
        body += path(f"M{cx},{cy - 50} C{cx - 60},{cy - 110} {cx - 70},{cy - 50} {cx},{cy - 50} Z", "#FFEB3B", INK, 4)
        body += path(f"M{cx},{cy - 50} C{cx + 60},{cy - 110} {cx + 70},{cy - 50} {cx},{cy - 50} Z", "#FFEB3B", INK, 4)
    elif k == 3:  # put into the savings: a coin going into the piggy bank
        body = piggy(cx, cy + 30, 0.7)
        body += coin(cx, cy - 72, 22)
        body += arrow(cx + 56, cy - 100, cy - 48, 14, "#43A047", up=False)
    elif k == 4:  # take the savings: coins coming out
        body = piggy(cx, cy + 30, 0.7)
        for x, y in ((-60, -62), (-10, -80), (40, -66)):
            body += coin(cx + x, cy + y, 20)
        body += arrow(cx + 88, cy - 100, cy - 40, 14, "#EF6C00", up=True)
    elif k == 5:  # toll pass card
        body = rect(cx - 90, cy - 56, 180, 112, "#4FC3F7", rx=14, width=5)
        body += rect(cx - 70, cy - 36, 40, 30, GOLD, rx=4, width=3)
        body += text(cx + 10, cy + 36, "PASS", 36, fill="#FFFFFF", stroke=INK, stroke_width=5)
        body += poly([(cx + 30, cy - 44), (cx + 80, cy - 44), (cx + 80, cy - 8), (cx + 30, cy - 8)], "#FFFFFF", INK, 3)
        body += text(cx + 55, cy - 18, "통행", 18, fill="#0277BD")
    elif k == 6:  # salary up
        body = bill(cx - 10, cy + 30, 170, 90, "월급")
        body += arrow(cx + 70, cy - 96, cy - 10, 30, "#43A047", up=True)
    else:  # salary down
        body = bill(cx - 10, cy + 30, 170, 90, "월급")
        body += arrow(cx + 70, cy - 96, cy - 10, 30, "#E53935", up=False)
    return body


def card_page(k):
    title, line_text = CARDS[k]
    defs = linear("gold", "#FFE082", "#FFB300")
    defs += linear("paper", "#FFFDF5", "#FFF3D6")
    body = rect(6, 6, 588, 388, "url(#gold)", rx=28, width=6)
    for x, y in ((28, 28), (572, 28), (28, 372), (572, 372)):  # corner studs
        body += circle(x, y, 7, "#FFF8E1", GOLD_DARK, 3)
    body += rect(24, 24, 552, 64, "#6D4C41", rx=18, width=4)
    body += key_icon(64, 56, 1.0)
    body += text(300, 69, "황금열쇠", 36, fill="#FFE082")
    body += key_icon(488, 56, 1.0)
    body += rect(24, 100, 552, 276, "url(#paper)", rx=18, width=4)
    body += group(card_icon(k), transform="translate(-10 -10)")
    size = fit(title, 56, 250)
    body += text(425, 210, title, size, fill="#6D4C41")
    body += line(300, 236, 550, 236, GOLD_DARK, 4)
    size = fit(line_text, 32, 520)
    body += text(300, 350, line_text, size, fill=INK)
    return svg(600, 400, body, defs)


# ---------------------------------------------------------------------------------------------
# Common: 9-slice panels and buttons, small icons
# SLICES: [left, bottom, right, top] border of each sliced picture, in pixels.

SLICES = {
    "Panel": (28, 28, 28, 28),
    "PanelHeader": (24, 24, 24, 24),
    "Button": (24, 30, 24, 20),
    "ButtonPrimary": (24, 30, 24, 20),
    "ButtonDanger": (24, 30, 24, 20),
    "ButtonDisabled": (24, 30, 24, 20),
}
# Every row between the left and right borders, and every column between the bottom and top
# borders, is one repeated pixel: the corners (rounding, outline, the buttons' lip and highlight)
# all lie inside the borders, so stretching never distorts them.


def panel():
    body = rect(3, 3, 90, 90, PAPER, rx=22, width=5)
    body += rect(11, 11, 74, 74, "none", rx=15, stroke="#E6D3B0", width=3)
    return svg(96, 96, body)


def panel_header():
    body = rect(3, 3, 90, 58, "#FFB300", rx=16, width=5)
    body += rect(14, 9, 68, 10, "#FFFFFF", rx=5, stroke="none", extra=' fill-opacity="0.45"')
    return svg(96, 64, body)


def button(face_color, lip_color, raised=True):
    """96x64: a face on a darker lip; a disabled button is flat (lip in the face's colour, no shine)."""
    body = rect(3, 3, 90, 58, lip_color if raised else face_color, rx=14, width=5)
    body += rect(3, 3, 90, 48, face_color, rx=14, width=5)
    if raised:
        body += rect(14, 8, 68, 8, "#FFFFFF", rx=4, stroke="none", extra=' fill-opacity="0.45"')
    return svg(96, 64, body)


def borders(rel):
    """The engine's border side file of a sliced picture ({"border": [left, bottom, right, top]}), or None."""
    name = rel.rsplit("/", 1)[1]
    if name not in SLICES:
        return None
    return '{"border": [%d, %d, %d, %d]}\n' % SLICES[name]


def close_icon():
    body = circle(32, 32, 28, "#E53935", INK, 4)
    body += line(21, 21, 43, 43, "#FFFFFF", 7) + line(43, 21, 21, 43, "#FFFFFF", 7)
    return svg(64, 64, body)


def pause_icon():
    body = circle(32, 32, 28, "#FFCA28", INK, 4)
    body += rect(20, 18, 9, 28, "#FFFFFF", rx=3, width=3) + rect(35, 18, 9, 28, "#FFFFFF", rx=3, width=3)
    return svg(64, 64, body)


def dice_icon():
    body = rect(12, 20, 104, 104, "#D7CCC8", rx=20, width=5)  # shadow side
    body += die_face(6, 6, 104, 5, width=5)
    return svg(128, 128, body)


def coin_icon():
    return svg(64, 64, coin(32, 32, 28, "원", 4))


def star_icon():
    return svg(64, 64, star(32, 34, 29, "#FFD54F", INK, 4, inner=0.48))


# ---------------------------------------------------------------------------------------------
# Estate postcards (512x384)
#
# Each landmark function draws into the postcard's picture area: ground at y = GROUND, centre
# x = 256, room up to y ~ 60. They take a colour set so the palette stays the same everywhere.

GROUND = 262
CX = 256
STONE, STONE_D = "#E0D6C8", "#B8A48C"
ROOF = "#5D4037"
WOOD = "#C62828"
GREENERY = "#66BB6A"
WATER = "#4FC3F7"


def lm_eiffel(color="#8D6E63", deck="#A1887F"):
    b = ""
    b += path(f"M{CX - 90},{GROUND} L{CX - 14},70 L{CX + 14},70 L{CX + 90},{GROUND} L{CX + 56},{GROUND} "
              f"Q{CX},{GROUND - 70} {CX - 56},{GROUND} Z", color)
    b += rect(CX - 66, GROUND - 92, 132, 14, deck, rx=3)
    b += rect(CX - 40, GROUND - 160, 80, 12, deck, rx=3)
    b += line(CX, 70, CX, 46, INK, 4)
    for y in range(90, GROUND - 100, 22):  # lattice
        half = 14 + (y - 70) * 0.40
        b += line(CX - half + 4, y, CX + half - 4, y + 18, INK, 2, extra=' stroke-opacity="0.5"')
        b += line(CX + half - 4, y, CX - half + 4, y + 18, INK, 2, extra=' stroke-opacity="0.5"')
    return b


def lm_namsan():
    b = path(f"M{CX - 180},{GROUND} Q{CX - 60},{GROUND - 120} {CX},{GROUND - 124} "
             f"Q{CX + 60},{GROUND - 120} {CX + 180},{GROUND} Z", GREENERY)
    b += rect(CX - 9, 100, 18, GROUND - 124 - 100 + 8, "#ECEFF1")
    b += ellipse(CX, 108, 34, 16, "#ECEFF1")
    b += rect(CX - 30, 90, 60, 14, "#90A4AE", rx=5, width=3)
    b += rect(CX - 5, 48, 10, 44, "#E53935", width=3)
    b += line(CX, 48, CX, 34, INK, 3)
    return b


def lm_pagoda():
    b = ""
    y = GROUND
    b += rect(CX - 80, y - 24, 160, 24, STONE_D, rx=2)
    y -= 24
    widths = [120, 100, 84]
    for w in widths:  # three storeys of a stone pagoda
        b += rect(CX - w / 2 + 16, y - 36, w - 32, 36, STONE)
        b += poly([(CX - w / 2 - 10, y - 36), (CX + w / 2 + 10, y - 36), (CX + w / 2 - 6, y - 50),
                   (CX - w / 2 + 6, y - 50)], STONE_D)
        y -= 50
    b += rect(CX - 6, y - 34, 12, 34, STONE_D, width=3)
    b += circle(CX, y - 38, 8, STONE, INK, 3)
    return b


def curved_roof(x0, x1, y, h, fill=ROOF, lift=16):
    return path(f"M{x0 - 18},{y - lift} Q{x0 + 10},{y} {x0 + 30},{y - h * 0.2} L{x1 - 30},{y - h * 0.2} "
                f"Q{x1 - 10},{y} {x1 + 18},{y - lift} L{x1 - 30},{y - h} L{x0 + 30},{y - h} Z", fill)


def lm_palace():
    b = rect(CX - 150, GROUND - 40, 300, 40, STONE_D)
    b += path(f"M{CX - 26},{GROUND} L{CX - 26},{GROUND - 18} Q{CX},{GROUND - 50} {CX + 26},{GROUND - 18} "
              f"L{CX + 26},{GROUND} Z", "#6D4C41", INK, 3)  # arched gate
    b += rect(CX - 110, GROUND - 100, 220, 60, WOOD)
    for x in range(-90, 100, 40):
        b += rect(CX + x - 5, GROUND - 100, 10, 60, "#2E7D32", width=2)
    b += curved_roof(CX - 130, CX + 130, GROUND - 96, 44)
    b += rect(CX - 90, GROUND - 150, 180, 14, "#2E7D32", width=3)
    b += curved_roof(CX - 104, CX + 104, GROUND - 146, 40)
    return b


def lm_hanok(thatched=False):
    b = rect(CX - 120, GROUND - 20, 240, 20, STONE_D)
    b += rect(CX - 100, GROUND - 96, 200, 76, "#EED9B6" if thatched else "#FFF3E0")
    for x in (-70, -10, 50):
        b += rect(CX + x, GROUND - 84, 40, 50, "#FFE0B2", width=3)
        b += line(CX + x + 20, GROUND - 84, CX + x + 20, GROUND - 34, "#8D6E63", 2)
        b += line(CX + x, GROUND - 59, CX + x + 40, GROUND - 59, "#8D6E63", 2)
    if thatched:  # a straw roof, rounded and thick
        b += path(f"M{CX - 130},{GROUND - 86} Q{CX - 120},{GROUND - 160} {CX},{GROUND - 164} "
                  f"Q{CX + 120},{GROUND - 160} {CX + 130},{GROUND - 86} Z", "#D4B35A")
        for x in range(-100, 101, 25):
            b += line(CX + x, GROUND - 92, CX + x * 0.8, GROUND - 150, "#A8893A", 2)
    else:
        b += curved_roof(CX - 130, CX + 130, GROUND - 92, 54, "#455A64", lift=22)
    b += path(f"M{CX - 190},{GROUND} L{CX - 190},{GROUND - 40} L{CX - 130},{GROUND - 40} L{CX - 130},{GROUND}", "#BCAAA4")
    return b


def lm_bridge(color="#E53935"):
    b = rect(CX - 220, GROUND - 40, 440, 40, WATER, stroke="none")
    b += path(f"M{CX - 220},{GROUND - 40} Q{CX - 110},{GROUND - 50} {CX},{GROUND - 40} Q{CX + 110},{GROUND - 30} {CX + 220},{GROUND - 40}",
              "none", "#FFFFFF", 3)
    for tx in (CX - 110, CX + 110):
        b += rect(tx - 10, 80, 20, GROUND - 80 - 30, color)
        b += rect(tx - 14, 100, 28, 8, color, width=3)
    b += path(f"M{CX - 220},{GROUND - 70} Q{CX - 170},{GROUND - 80} {CX - 110},84 Q{CX},{GROUND - 60} {CX + 110},84 "
              f"Q{CX + 170},{GROUND - 80} {CX + 220},{GROUND - 70}", "none", INK, 4)
    for i in range(-9, 10):
        x = CX + i * 22
        d = abs(abs(i * 22) - 110) / 110.0
        top = 84 + (GROUND - 144) * (1 - d * d) if abs(i * 22) <= 110 else GROUND - 80 + 4
        b += line(x, top, x, GROUND - 62, INK, 2)
    b += rect(CX - 224, GROUND - 64, 448, 16, color, rx=3)
    return b


def lm_mountain(snow=True, color="#7CB342", flags=False, pillars=False):
    b = poly([(CX - 200, GROUND), (CX - 70, 120), (CX + 10, GROUND)], "#9CCC65")
    b += poly([(CX - 140, GROUND), (CX + 20, 70), (CX + 190, GROUND)], color)
    if snow:
        b += poly([(CX + 20, 70), (CX + 56, 118), (CX + 36, 110), (CX + 20, 124), (CX + 4, 110), (CX - 16, 118)],
                  "#FFFFFF", INK, 3)
    if pillars:  # a cluster of tall columnar rocks on the slope
        for i, h in enumerate((50, 70, 62, 80, 56)):
            x = CX + 60 + i * 16
            b += rect(x, GROUND - 40 - h, 16, h, "#9E9E9E", width=3)
    if flags:  # a string of prayer flags across the foreground
        b += path(f"M{CX - 220},{GROUND - 90} Q{CX},{GROUND - 40} {CX + 220},{GROUND - 90}", "none", INK, 2)
        for i in range(-9, 10):
            x = CX + i * 22
            y = GROUND - 90 + 50 * (1 - (i / 10) ** 2) - 2
            b += rect(x - 7, y, 14, 18, ("#1E88E5", "#FFFFFF", "#E53935", "#43A047", "#FDD835")[(i + 9) % 5], width=2)
    return b


def lm_fuji():
    b = poly([(CX - 200, GROUND), (CX - 40, 90), (CX + 40, 90), (CX + 200, GROUND)], "#5C6BC0")
    b += poly([(CX - 40, 90), (CX + 40, 90), (CX + 74, 130), (CX + 40, 122), (CX + 14, 138), (CX - 14, 122),
               (CX - 44, 134), (CX - 74, 130)], "#FFFFFF", INK, 3)
    return b


def lm_volcano_island():
    """Hallasan over the sea, with the island's tangerines in front."""
    b = rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    b += path(f"M{CX - 200},{GROUND - 20} Q{CX - 90},{GROUND - 130} {CX - 30},110 L{CX + 30},110 "
              f"Q{CX + 90},{GROUND - 130} {CX + 200},{GROUND - 20} Z", "#8D9E5A")
    b += ellipse(CX, 112, 30, 8, "#6D7B45", INK, 3)
    for x, y, r in ((-150, -40, 26), (-104, -30, 22), (120, -36, 26), (164, -28, 20)):
        b += circle(CX + x, GROUND + y, r, "#FF9800", INK, 4)
        b += path(f"M{CX + x},{GROUND + y - r + 2} q10,-16 24,-10 q-10,14 -24,10 Z", "#43A047", INK, 2)
    return b


def lm_pyramid():
    b = poly([(CX - 210, GROUND), (CX - 70, 120), (CX + 70, GROUND)], "#FFCA28")
    b += poly([(CX - 70, 120), (CX + 70, GROUND), (CX - 20, GROUND)], "#F9A825", INK, 3)
    b += poly([(CX - 10, GROUND), (CX + 100, 150), (CX + 210, GROUND)], "#FFD54F")
    b += poly([(CX + 100, 150), (CX + 210, GROUND), (CX + 130, GROUND)], "#F9A825", INK, 3)
    b += circle(CX - 140, 110, 22, "#FFEE58", INK, 3)
    return b


def lm_beach():
    b = rect(CX - 220, GROUND - 36, 440, 36, WATER, stroke="none")
    b += path(f"M{CX - 220},{GROUND} Q{CX - 40},{GROUND - 40} {CX + 220},{GROUND - 20} L{CX + 220},{GROUND} Z", "#FFE082")
    b += circle(CX + 120, 110, 30, "#FFEE58", INK, 3)
    b += path(f"M{CX - 60},{GROUND - 14} Q{CX - 80},{GROUND - 100} {CX - 40},{GROUND - 170}", "none", "#8D6E63", 12)
    b += path(f"M{CX - 60},{GROUND - 14} Q{CX - 80},{GROUND - 100} {CX - 40},{GROUND - 170}", "none", INK, 2)
    for ang in (-160, -120, -60, -20, 20):
        a = math.radians(ang)
        x2, y2 = CX - 40 + 80 * math.cos(a), GROUND - 170 + 80 * math.sin(a) + 40
        b += path(f"M{CX - 40},{GROUND - 170} Q{(CX - 40 + x2) / 2},{GROUND - 200} {x2:.1f},{y2:.1f}", "none", "#43A047", 14)
    b += circle(CX - 40, GROUND - 166, 8, "#6D4C41", INK, 2)
    return b


def lm_clock_tower():
    b = rect(CX - 36, 120, 72, GROUND - 120, "#D7B377")
    b += rect(CX - 44, 110, 88, 16, "#C49A52", rx=2)
    b += circle(CX, 150, 24, "#FFFFFF", INK, 4)
    b += line(CX, 150, CX, 134, INK, 3) + line(CX, 150, CX + 12, 150, INK, 3)
    b += poly([(CX - 36, 110), (CX, 50), (CX + 36, 110)], "#6D4C41")
    for y in range(186, GROUND - 10, 22):
        b += rect(CX - 20, y, 12, 16, "#FFF59D", width=2) + rect(CX + 8, y, 12, 16, "#FFF59D", width=2)
    b += rect(CX - 170, GROUND - 60, 134, 60, "#D7B377") + rect(CX + 36, GROUND - 60, 134, 60, "#D7B377")
    return b


def lm_skyline(tall_spire=False):
    b = ""
    blocks = [(-190, 110, "#90CAF9"), (-130, 150, "#64B5F6"), (-60, 120, "#90CAF9"),
              (60, 130, "#64B5F6"), (120, 170, "#90CAF9"), (180, 100, "#64B5F6")]
    for x, h, c in blocks:
        b += rect(CX + x - 28, GROUND - h, 56, h, c)
        for y in range(GROUND - h + 14, GROUND - 10, 22):
            b += line(CX + x - 14, y, CX + x + 14, y, "#FFFFFF", 3)
    if tall_spire:  # one very tall stepped tower in the middle
        b += poly([(CX - 30, GROUND), (CX - 30, 170), (CX - 20, 170), (CX - 20, 110), (CX - 10, 110), (CX - 10, 70),
                   (CX - 3, 70), (CX, 36), (CX + 3, 70), (CX + 10, 70), (CX + 10, 110), (CX + 20, 110), (CX + 20, 170),
                   (CX + 30, 170), (CX + 30, GROUND)], "#B0BEC5")
    else:  # an art-deco tower
        b += rect(CX - 34, 120, 68, GROUND - 120, "#CFD8DC")
        b += rect(CX - 22, 86, 44, 36, "#CFD8DC")
        b += rect(CX - 10, 60, 20, 28, "#CFD8DC")
        b += line(CX, 60, CX, 36, INK, 4)
        for y in range(134, GROUND - 10, 20):
            b += line(CX - 20, y, CX + 20, y, "#78909C", 3)
    return b


def lm_onion_domes():
    b = rect(CX - 130, GROUND - 80, 260, 80, "#EF9A9A")
    for x, h, c in ((-90, 150, "#43A047"), (0, 190, "#E53935"), (90, 150, "#1E88E5")):
        b += rect(CX + x - 20, GROUND - h + 30, 40, h - 30 - 80 + 80, "#FFCDD2")
        top = GROUND - h
        b += path(f"M{CX + x - 30},{top + 36} Q{CX + x - 34},{top + 6} {CX + x},{top - 14} "
                  f"Q{CX + x + 34},{top + 6} {CX + x + 30},{top + 36} Z", c)
        b += line(CX + x, top - 14, CX + x, top - 32, INK, 3)
    b += rect(CX - 24, GROUND - 50, 48, 50, "#6D4C41", rx=20, width=3)
    return b


def lm_dome_minarets(dome="#FFFFFF", wall="#FFFFFF"):
    b = rect(CX - 120, GROUND - 80, 240, 80, wall)
    b += path(f"M{CX - 70},{GROUND - 80} Q{CX - 76},{GROUND - 170} {CX},{GROUND - 196} "
              f"Q{CX + 76},{GROUND - 170} {CX + 70},{GROUND - 80} Z", dome)
    b += line(CX, GROUND - 196, CX, GROUND - 216, INK, 3)
    for x in (-150, 150):
        b += rect(CX + x - 10, GROUND - 150, 20, 150, wall)
        b += path(f"M{CX + x - 12},{GROUND - 150} Q{CX + x},{GROUND - 174} {CX + x + 12},{GROUND - 150} Z", dome)
    b += path(f"M{CX - 26},{GROUND} L{CX - 26},{GROUND - 44} Q{CX},{GROUND - 70} {CX + 26},{GROUND - 44} L{CX + 26},{GROUND}",
              "#90CAF9")
    return b


def lm_opera():
    b = rect(CX - 220, GROUND - 24, 440, 24, WATER, stroke="none")
    b += rect(CX - 170, GROUND - 40, 340, 18, STONE_D)
    for x, h, w in ((-130, 90, 90), (-60, 140, 110), (30, 120, 100), (110, 80, 80)):
        b += path(f"M{CX + x},{GROUND - 40} Q{CX + x + w * 0.15},{GROUND - 40 - h} {CX + x + w},{GROUND - 40 - h * 0.9} "
                  f"Q{CX + x + w * 0.7},{GROUND - 60} {CX + x + w * 0.8},{GROUND - 40} Z", "#FFFFFF")
    return b


def lm_colosseum():
    b = path(f"M{CX - 180},{GROUND} L{CX - 180},{GROUND - 130} Q{CX},{GROUND - 150} {CX + 180},{GROUND - 110} "
             f"L{CX + 180},{GROUND} Z", "#E0B97C")
    for y in (GROUND - 40, GROUND - 80, GROUND - 118):  # three rows of arches
        for i in range(-6, 7):
            x = CX + i * 26
            b += path(f"M{x - 8},{y + 26} L{x - 8},{y + 8} Q{x},{y - 2} {x + 8},{y + 8} L{x + 8},{y + 26} Z", "#8D6E63",
                      "none")
    b += line(CX - 180, GROUND - 92, CX + 180, GROUND - 80, INK, 3)
    b += line(CX - 180, GROUND - 52, CX + 180, GROUND - 46, INK, 3)
    return b


def lm_greek_temple(hill=False):
    if hill:  # the temple small on its rocky hill
        b = path(f"M{CX - 220},{GROUND} Q{CX - 170},{GROUND - 90} {CX - 110},{GROUND - 100} L{CX + 110},{GROUND - 100} "
                 f"Q{CX + 170},{GROUND - 90} {CX + 220},{GROUND} Z", "#BCAAA4")
        return b + group(lm_greek_temple(), transform=f"translate({CX} {GROUND - 100}) scale(0.6) translate({-CX} {-GROUND})")
    b = rect(CX - 170, GROUND - 22, 340, 22, STONE)
    b += rect(CX - 156, GROUND - 34, 312, 14, STONE)
    for i in range(8):
        x = CX - 140 + i * 40
        b += rect(x - 9, GROUND - 136, 18, 102, "#FFFFFF", width=3)
    b += rect(CX - 160, GROUND - 152, 320, 18, STONE)
    b += poly([(CX - 170, GROUND - 150), (CX, GROUND - 210), (CX + 170, GROUND - 150)], STONE)
    return b


def lm_windmill():
    b = rect(CX - 220, GROUND - 30, 440, 30, "#AED581", stroke="none")
    for i in range(-4, 5):  # tulips
        x = CX + i * 46
        b += line(x, GROUND - 4, x, GROUND - 22, "#2E7D32", 3)
        b += path(f"M{x - 8},{GROUND - 30} L{x - 8},{GROUND - 20} Q{x},{GROUND - 14} {x + 8},{GROUND - 20} "
                  f"L{x + 8},{GROUND - 30} L{x + 4},{GROUND - 25} L{x},{GROUND - 32} L{x - 4},{GROUND - 25} Z",
                  ["#E53935", "#FDD835", "#EC407A"][(i + 4) % 3], INK, 2)
    b += poly([(CX - 44, GROUND - 24), (CX - 28, 130), (CX + 28, 130), (CX + 44, GROUND - 24)], "#A1887F")
    b += path(f"M{CX - 34},130 Q{CX},96 {CX + 34},130 Z", "#6D4C41")
    b += rect(CX - 12, GROUND - 64, 24, 40, "#5D4037", rx=10, width=3)
    for a in (45, 135, 225, 315):
        b += group(rect(-10, -110, 20, 100, "#FFF8E1", width=3)
                   + line(0, -110, 0, -10, INK, 2), transform=f"translate({CX} 122) rotate({a})")
    b += circle(CX, 122, 9, "#6D4C41", INK, 3)
    return b


def lm_castle():
    b = rect(CX - 120, GROUND - 110, 240, 110, "#CFD8DC")
    for x in range(-120, 121, 30):  # battlements
        b += rect(CX + x - 10, GROUND - 126, 20, 18, "#CFD8DC", width=3)
    for x in (-130, 130):
        b += rect(CX + x - 26, GROUND - 170, 52, 170, "#B0BEC5")
        b += poly([(CX + x - 34, GROUND - 170), (CX + x, GROUND - 226), (CX + x + 34, GROUND - 170)], "#1E88E5")
    b += rect(CX - 30, GROUND - 60, 60, 60, "#6D4C41", rx=30, width=3)
    b += rect(CX - 20, GROUND - 210, 40, 100, "#B0BEC5")
    b += poly([(CX - 28, GROUND - 210), (CX, GROUND - 250), (CX + 28, GROUND - 210)], "#1E88E5")
    return b


def lm_fortress_gate():
    """A Korean fortress gate: stone wall with an arched gate and a tiled pavilion."""
    b = rect(CX - 210, GROUND - 70, 420, 70, "#BCAAA4")
    for x in range(-200, 210, 40):
        b += line(CX + x, GROUND - 70, CX + x, GROUND, "#8D6E63", 2)
    b += line(CX - 210, GROUND - 35, CX + 210, GROUND - 35, "#8D6E63", 2)
    for x in range(-204, 205, 24):
        b += rect(CX + x - 8, GROUND - 84, 16, 14, "#BCAAA4", width=3)
    b += rect(CX - 90, GROUND - 80, 180, 80, "#A1887F")
    b += rect(CX - 30, GROUND - 62, 60, 62, "#4E342E", rx=30, width=3)
    b += rect(CX - 70, GROUND - 124, 140, 44, WOOD)
    b += curved_roof(CX - 96, CX + 96, GROUND - 120, 50)
    return b


def lm_great_wall():
    # The wall climbs to its highest watchtower in the middle and falls away to the right, so the
    # postcard's stamp in the top right corner covers none of it.
    def ridge(dy):
        return (f"{CX - 220},{GROUND - 30 + dy} Q{CX - 150},{GROUND - 150 + dy} {CX - 60},{GROUND - 126 + dy} "
                f"Q{CX - 10},{GROUND - 108 + dy} {CX + 30},{GROUND - 165 + dy} "
                f"Q{CX + 80},{GROUND - 215 + dy} {CX + 220},{GROUND - 80 + dy}")
    b = path(f"M{CX - 220},{GROUND} L{ridge(16)} L{CX + 220},{GROUND} Z", "#81C784")
    b += path(f"M{ridge(0)}", "none", "#BCAAA4", 18)
    b += path(f"M{ridge(0)}", "none", INK, 2, extra=' stroke-dasharray="6 8"')
    for x, y in ((-60, -150), (50, -201)):
        b += rect(CX + x - 22, GROUND + y, 44, 40, "#A1887F")
        b += rect(CX + x - 26, GROUND + y - 8, 52, 10, "#8D6E63", width=3)
    return b


def lm_torii():
    b = rect(CX - 220, GROUND - 40, 440, 40, WATER, stroke="none")
    b += rect(CX - 94, 120, 22, GROUND - 120, "#E53935")
    b += rect(CX + 72, 120, 22, GROUND - 120, "#E53935")
    b += rect(CX - 110, 136, 220, 16, "#E53935")
    b += path(f"M{CX - 140},96 Q{CX},112 {CX + 140},96 L{CX + 130},118 Q{CX},128 {CX - 130},118 Z", "#E53935")
    b += rect(CX - 8, 118, 16, 20, "#E53935", width=3)
    return b


def lm_lighthouse():
    b = rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    b += path(f"M{CX - 120},{GROUND - 20} Q{CX},{GROUND - 70} {CX + 120},{GROUND - 20} Z", "#A1887F")
    b += poly([(CX - 34, GROUND - 40), (CX - 22, 120), (CX + 22, 120), (CX + 34, GROUND - 40)], "#FFFFFF")
    for y in (GROUND - 90, 160):
        w = 34 - (GROUND - 40 - y) * 12 / (GROUND - 160)
        b += poly([(CX - w, y), (CX + w, y), (CX + w - 2, y - 24), (CX - w + 2, y - 24)], "#E53935", INK, 3)
    b += rect(CX - 28, 100, 56, 22, "#FFF59D")
    b += poly([(CX - 32, 100), (CX, 76), (CX + 32, 100)], "#E53935")
    b += path(f"M{CX + 30},104 L{CX + 140},84 L{CX + 140},124 Z", "#FFF59D", "none", extra=' fill-opacity="0.7"')
    b += path(f"M{CX - 30},104 L{CX - 140},84 L{CX - 140},124 Z", "#FFF59D", "none", extra=' fill-opacity="0.7"')
    return b


def lm_cheomseongdae():
    b = rect(CX - 80, GROUND - 16, 160, 16, STONE_D)
    b += path(f"M{CX - 60},{GROUND - 16} Q{CX - 44},{GROUND - 100} {CX - 34},{GROUND - 180} L{CX + 34},{GROUND - 180} "
              f"Q{CX + 44},{GROUND - 100} {CX + 60},{GROUND - 16} Z", STONE)
    for y in range(GROUND - 36, GROUND - 180, -18):
        half = 60 - (GROUND - 16 - y) * 0.16
        b += line(CX - half + 4, y, CX + half - 4, y, STONE_D, 2)
    b += rect(CX - 16, GROUND - 120, 32, 30, "#6D4C41", width=3)
    b += rect(CX - 42, GROUND - 196, 84, 16, STONE_D)
    b += rect(CX - 36, GROUND - 208, 72, 12, STONE, width=3)
    return b


def lm_leaning_tower():
    t = ""
    for i in range(6):
        y = -i * 30
        t += rect(-40, y - 30, 80, 30, "#FFFFFF", width=3)
        for x in (-26, -8, 10, 28):
            t += line(x, y - 24, x, y - 6, STONE_D, 3)
    t += rect(-28, -210, 56, 30, "#FFFFFF", width=3)
    return group(t, transform=f"translate({CX} {GROUND}) rotate(6)")


def lm_christ():
    b = path(f"M{CX - 200},{GROUND} Q{CX - 80},{GROUND - 130} {CX},{GROUND - 140} Q{CX + 80},{GROUND - 130} "
             f"{CX + 200},{GROUND} Z", "#66BB6A")
    b += rect(CX - 14, GROUND - 214, 28, 80, "#ECEFF1")  # figure with open arms
    b += rect(CX - 70, GROUND - 208, 140, 16, "#ECEFF1", rx=6)
    b += circle(CX, GROUND - 226, 14, "#ECEFF1", INK, 4)
    b += rect(CX - 22, GROUND - 144, 44, 12, STONE_D, width=3)
    return b


def lm_big_tree(leaf="#66BB6A", small="#81C784"):
    b = rect(CX - 18, GROUND - 100, 36, 100, "#8D6E63")
    for x, y, r in ((-60, -130, 54), (50, -140, 58), (0, -180, 64), (-20, -110, 50), (40, -100, 44)):
        b += circle(CX + x, GROUND + y, r, leaf, INK, 4)
    b += circle(CX - 100, GROUND - 30, 30, small, INK, 4)
    b += circle(CX + 110, GROUND - 26, 26, small, INK, 4)
    return b


def lm_rice_fields():
    b = ""
    for i, c in enumerate(("#C5E1A5", "#AED581", "#9CCC65", "#8BC34A")):
        y = GROUND - 120 + i * 30
        b += path(f"M{CX - 220},{y + 20} Q{CX},{y - 20} {CX + 220},{y + 20} L{CX + 220},{GROUND} L{CX - 220},{GROUND} Z", c)
    b += circle(CX + 130, 100, 26, "#FFEE58", INK, 3)
    return b


def lm_waterfall(wide=False):
    if wide:  # a broad curtain of falls with a sightseeing boat below
        b = rect(CX - 220, 130, 440, 36, "#8D9E5A")
        b += rect(CX - 200, 160, 400, GROUND - 200, "#B3E5FC")
        for x in range(-190, 200, 24):
            b += line(CX + x, 166, CX + x, GROUND - 44, "#FFFFFF", 5)
        b += rect(CX - 220, GROUND - 44, 440, 44, WATER, stroke="none")
        b += ellipse(CX - 60, GROUND - 50, 140, 18, "#FFFFFF", "none", extra=' fill-opacity="0.8"')
        b += path(f"M{CX + 40},{GROUND - 34} L{CX + 150},{GROUND - 34} L{CX + 136},{GROUND - 12} L{CX + 54},{GROUND - 12} Z",
                  "#1E88E5")
        b += rect(CX + 64, GROUND - 54, 64, 20, "#FFFFFF", width=3)
        return b
    b = path(f"M{CX - 220},{GROUND} L{CX - 220},110 Q{CX - 120},80 {CX - 50},100 L{CX - 50},{GROUND} Z", "#8D9E5A")
    b += path(f"M{CX + 220},{GROUND} L{CX + 220},110 Q{CX + 120},80 {CX + 50},100 L{CX + 50},{GROUND} Z", "#8D9E5A")
    b += rect(CX - 50, 100, 100, GROUND - 130, "#B3E5FC")
    for x in (-30, -6, 18, 38):
        b += line(CX + x, 110, CX + x, GROUND - 40, "#FFFFFF", 5)
    b += ellipse(CX, GROUND - 24, 150, 24, WATER)
    return b


def lm_moai():
    b = rect(CX - 220, GROUND - 20, 440, 20, "#A5D6A7", stroke="none")
    for x, h in ((-110, 130), (0, 160), (110, 130)):
        hx = CX + x
        b += path(f"M{hx - 30},{GROUND} L{hx - 34},{GROUND - h + 30} Q{hx - 30},{GROUND - h} {hx},{GROUND - h} "
                  f"Q{hx + 30},{GROUND - h} {hx + 34},{GROUND - h + 30} L{hx + 30},{GROUND} Z", "#8D8D8D")
        b += line(hx - 20, GROUND - h + 46, hx - 6, GROUND - h + 46, INK, 4)
        b += line(hx + 6, GROUND - h + 46, hx + 20, GROUND - h + 46, INK, 4)
        b += path(f"M{hx},{GROUND - h + 50} L{hx - 6},{GROUND - h + 80} L{hx + 6},{GROUND - h + 80}", "none", INK, 3)
    return b


def lm_twin_towers():
    b = ""
    for x in (-60, 60):
        b += poly([(CX + x - 30, GROUND), (CX + x - 30, 130), (CX + x - 18, 110), (CX + x - 10, 84), (CX + x, 50),
                   (CX + x + 10, 84), (CX + x + 18, 110), (CX + x + 30, 130), (CX + x + 30, GROUND)], "#CFD8DC")
        for y in range(146, GROUND - 10, 16):
            b += line(CX + x - 20, y, CX + x + 20, y, "#90A4AE", 2)
    b += rect(CX - 30, 150, 60, 12, "#B0BEC5", width=3)
    return b


def lm_temple_towers():
    """Stepped stone temple with five towers (as in south-east Asia)."""
    b = rect(CX - 190, GROUND - 30, 380, 30, STONE_D)
    b += rect(CX - 160, GROUND - 60, 320, 30, STONE)
    for x, h in ((-120, 110), (120, 110), (-60, 130), (60, 130), (0, 180)):
        base = GROUND - 60
        b += path(f"M{CX + x - 26},{base} Q{CX + x - 24},{base - h * 0.6} {CX + x},{base - h} "
                  f"Q{CX + x + 24},{base - h * 0.6} {CX + x + 26},{base} Z", STONE)
        for k in range(1, 4):
            y = base - h * k / 4
            hw = 26 * (1 - (k / 4) ** 1.6)
            b += line(CX + x - hw, y, CX + x + hw, y, STONE_D, 2)
    return b


def lm_sails_boat():
    b = rect(CX - 220, GROUND - 50, 440, 50, WATER, stroke="none")
    b += path(f"M{CX - 100},{GROUND - 50} L{CX + 110},{GROUND - 50} L{CX + 80},{GROUND - 16} L{CX - 80},{GROUND - 16} Z",
              "#8D6E63")
    b += line(CX, GROUND - 50, CX, 70, INK, 5)
    b += poly([(CX + 6, 76), (CX + 110, GROUND - 64), (CX + 6, GROUND - 64)], "#FFFFFF")
    b += poly([(CX - 6, 96), (CX - 90, GROUND - 64), (CX - 6, GROUND - 64)], "#FFE0B2")
    return b


def lm_ger():
    """A Mongolian felt tent on the grassland."""
    b = path(f"M{CX - 220},{GROUND - 10} Q{CX},{GROUND - 40} {CX + 220},{GROUND - 10} L{CX + 220},{GROUND} L{CX - 220},{GROUND} Z",
             "#AED581", "none")
    b += rect(CX - 110, GROUND - 80, 220, 80, "#FFFFFF")
    b += path(f"M{CX - 120},{GROUND - 78} Q{CX - 60},{GROUND - 150} {CX},{GROUND - 156} Q{CX + 60},{GROUND - 150} "
              f"{CX + 120},{GROUND - 78} Z", "#FFFFFF")
    b += rect(CX - 110, GROUND - 74, 220, 12, "#E53935", width=3)  # painted band
    b += rect(CX - 22, GROUND - 56, 44, 56, "#FF8F00", rx=2)
    b += line(CX, GROUND - 52, CX, GROUND - 4, INK, 3)
    b += ellipse(CX, GROUND - 154, 20, 6, "#FFCA28", INK, 3)
    return b


def lm_stupa(gold=True, hill=False):
    """A stupa: a bell-shaped shrine tower on steps."""
    body, dark = ("#FFCA28", "#F9A825") if gold else ("#FFFFFF", STONE_D)
    b = ""
    base = GROUND
    if hill:
        b += path(f"M{CX - 220},{GROUND} Q{CX},{GROUND - 90} {CX + 220},{GROUND} Z", "#81C784")
        base = GROUND - 60
    b += rect(CX - 110, base - 24, 220, 24, dark)
    b += rect(CX - 86, base - 44, 172, 20, body)
    b += path(f"M{CX - 66},{base - 44} Q{CX - 64},{base - 110} {CX},{base - 120} Q{CX + 64},{base - 110} {CX + 66},{base - 44} Z", body)
    b += rect(CX - 24, base - 136, 48, 16, dark, width=3)
    b += path(f"M{CX - 16},{base - 136} L{CX},{base - 210} L{CX + 16},{base - 136} Z", body)
    for x in (-100, 100):
        b += path(f"M{CX + x - 12},{base - 24} L{CX + x},{base - 70} L{CX + x + 12},{base - 24} Z", body)
    return b


def lm_desert_palms():
    b = path(f"M{CX - 220},{GROUND - 30} Q{CX - 120},{GROUND - 90} {CX - 20},{GROUND - 30} Q{CX + 100},{GROUND - 100} "
             f"{CX + 220},{GROUND - 40} L{CX + 220},{GROUND} L{CX - 220},{GROUND} Z", "#FFCC80")
    b += circle(CX + 140, 100, 28, "#FFEE58", INK, 3)
    for x, h in ((-110, 150), (-40, 120)):
        top = GROUND - 30 - h
        b += path(f"M{CX + x},{GROUND - 30} Q{CX + x - 10},{GROUND - 30 - h / 2} {CX + x + 4},{top}", "none", "#8D6E63", 10)
        for ang in (-170, -130, -50, -10):
            a = math.radians(ang)
            x2, y2 = CX + x + 4 + 60 * math.cos(a), top + 60 * math.sin(a) + 34
            b += path(f"M{CX + x + 4},{top} Q{(CX + x + 4 + x2) / 2},{top - 24} {x2:.1f},{y2:.1f}", "none", "#43A047", 12)
    b += rect(CX + 40, GROUND - 150, 46, 120, "#B0BEC5")  # a modern tower beyond the dunes
    b += path(f"M{CX + 52},{GROUND - 150} L{CX + 52},{GROUND - 120} Q{CX + 63},{GROUND - 140} {CX + 74},{GROUND - 120} "
              f"L{CX + 74},{GROUND - 150} Z", "#E3F2FD", INK, 3)
    return b


def lm_marina_towers():
    """Three hotel towers carrying a long deck like a ship on their roofs."""
    b = rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    for x in (-90, 0, 90):
        b += poly([(CX + x - 30, GROUND - 30), (CX + x - 24, 110), (CX + x + 24, 110), (CX + x + 30, GROUND - 30)], "#CFD8DC")
        for y in range(124, GROUND - 40, 16):
            b += line(CX + x - 18, y, CX + x + 18, y, "#90A4AE", 2)
    b += path(f"M{CX - 150},96 L{CX + 160},96 Q{CX + 180},98 {CX + 180},108 L{CX - 140},108 Z", "#ECEFF1")
    b += ellipse(CX - 150, GROUND - 50, 30, 20, "#FFF59D", INK, 3)  # lotus-shaped museum by the bay
    return b


def lm_japan_castle():
    """White storeys with green roofs on a sloping stone base."""
    b = poly([(CX - 130, GROUND), (CX - 110, GROUND - 60), (CX + 110, GROUND - 60), (CX + 130, GROUND)], "#9E9E9E")
    for k in (1, 2):  # courses of the stone base
        b += line(CX - 126 + k * 6, GROUND - k * 20, CX + 126 - k * 6, GROUND - k * 20, "#757575", 2)
    y = GROUND - 60
    for i, w in enumerate((180, 140, 100)):
        h = 32
        b += rect(CX - w / 2 + 10, y - h, w - 20, h, "#FFFFFF")
        if i == 0:
            b += rect(CX - w / 2 + 24, y - h + 10, 14, 14, INK, stroke="none")
        b += poly([(CX - w / 2 - 12, y - h + 6), (CX + w / 2 + 12, y - h + 6), (CX + w / 2 - 14, y - h - 16),
                   (CX - w / 2 + 14, y - h - 16)], "#4DB6AC")
        y -= h + 16
    b += path(f"M{CX - 26},{y + 16} L{CX},{y - 14} L{CX + 26},{y + 16} Z", "#4DB6AC")
    b += circle(CX, y - 16, 5, "#FFCA28", INK, 2)
    return b


def lm_pearl_tower():
    """A television tower with two big spheres on its legs."""
    b = rect(CX - 220, GROUND - 26, 440, 26, WATER, stroke="none")
    for x, h in ((-160, 100), (-120, 140), (130, 120), (170, 90)):
        b += rect(CX + x - 18, GROUND - 26 - h, 36, h, "#90CAF9")
    for x in (-50, 50):
        b += line(CX + x, GROUND - 26, CX + x * 0.3, GROUND - 80, INK, 12)
        b += line(CX + x, GROUND - 26, CX + x * 0.3, GROUND - 80, "#CFD8DC", 6)
    b += rect(CX - 8, 84, 16, GROUND - 80 - 84, "#CFD8DC")
    b += circle(CX, GROUND - 84, 34, "#EC407A")
    b += circle(CX, 126, 24, "#EC407A")
    b += circle(CX, 90, 9, "#EC407A", INK, 3)
    b += line(CX, 80, CX, 50, INK, 4)
    return b


def lm_temple_of_heaven():
    """A round hall with three blue roofs on a white terrace."""
    b = rect(CX - 170, GROUND - 18, 340, 18, "#FFFFFF")
    b += rect(CX - 140, GROUND - 34, 280, 16, "#FFFFFF")
    y = GROUND - 34
    for w, h in ((200, 30), (150, 28), (100, 26)):
        b += rect(CX - w / 2 + 20, y - h, w - 40, h, "#C62828")
        b += path(f"M{CX - w / 2 - 6},{y - h} Q{CX},{y - h - 44} {CX + w / 2 + 6},{y - h} Z", "#1565C0")
        y -= h + 22
    b += circle(CX, y + 14, 8, "#FFCA28", INK, 3)
    return b


def lm_lake_hills(boat=True):
    b = poly([(CX - 220, GROUND - 40), (CX - 120, 120), (CX - 20, GROUND - 40)], "#7986CB")
    b += poly([(CX - 80, GROUND - 40), (CX + 60, 100), (CX + 220, GROUND - 40)], "#5C6BC0")
    b += poly([(CX + 60, 100), (CX + 90, 130), (CX + 60, 124), (CX + 34, 132)], "#FFFFFF", INK, 3)
    b += rect(CX - 220, GROUND - 40, 440, 40, WATER, stroke="none")
    b += line(CX - 200, GROUND - 20, CX - 120, GROUND - 20, "#FFFFFF", 3) + line(CX + 60, GROUND - 12, CX + 160, GROUND - 12, "#FFFFFF", 3)
    if boat:
        b += path(f"M{CX - 60},{GROUND - 38} L{CX + 20},{GROUND - 38} L{CX + 6},{GROUND - 24} L{CX - 46},{GROUND - 24} Z", "#FFFFFF")
        b += poly([(CX - 20, GROUND - 40), (CX - 20, GROUND - 96), (CX + 12, GROUND - 44)], "#FFCA28", INK, 3)
    return b


def lm_hand_in_sea():
    """A bronze hand rising out of the sea at sunrise."""
    b = circle(CX + 110, GROUND - 50, 50, "#FF8A65", INK, 3)
    b += rect(CX - 220, GROUND - 50, 440, 50, WATER, stroke="none")
    hand = "#A1887F"
    b += rect(CX - 60, GROUND - 120, 90, 90, hand, rx=26)
    for h, x in ((70, -56), (90, -32), (96, -8), (84, 16)):
        b += rect(CX + x, GROUND - 120 - h + 20, 20, h, hand, rx=10)
    b += rect(CX + 18, GROUND - 112, 48, 22, hand, rx=11)  # thumb
    b += rect(CX - 54, GROUND - 116, 82, 40, hand, stroke="none")
    b += path(f"M{CX - 70},{GROUND - 40} Q{CX - 15},{GROUND - 56} {CX + 40},{GROUND - 40}", "none", "#FFFFFF", 4)
    return b


def lm_grass_mounds():
    """Royal burial mounds under the grass, with a stone lantern."""
    b = ""
    for x, r in ((-110, 80), (90, 100), (-10, 60)):
        b += path(f"M{CX + x - r},{GROUND} Q{CX + x - r},{GROUND - r * 1.1} {CX + x},{GROUND - r * 1.1} "
                  f"Q{CX + x + r},{GROUND - r * 1.1} {CX + x + r},{GROUND} Z", "#7CB342")
    b += rect(CX + 180, GROUND - 50, 14, 50, STONE_D, width=3)
    b += rect(CX + 170, GROUND - 70, 34, 22, STONE, width=3)
    b += poly([(CX + 164, GROUND - 70), (CX + 187, GROUND - 88), (CX + 210, GROUND - 70)], STONE_D, INK, 3)
    return b


def lm_hangul_book():
    """An open book with the letters of the Korean alphabet."""
    b = path(f"M{CX - 170},{GROUND - 40} L{CX - 170},110 Q{CX - 80},92 {CX},118 Q{CX + 80},92 {CX + 170},110 "
             f"L{CX + 170},{GROUND - 40} Q{CX + 80},{GROUND - 58} {CX},{GROUND - 32} Q{CX - 80},{GROUND - 58} {CX - 170},{GROUND - 40} Z",
             "#FFFDE7")
    b += line(CX, 118, CX, GROUND - 32, INK, 3)
    for i, ch in enumerate("ㄱㄴㄷ"):
        b += text(CX - 130 + i * 44, 190, ch, 44, fill="#1565C0")
    for i, ch in enumerate("ㅏㅓㅗ"):
        b += text(CX + 42 + i * 44, 190, ch, 44, fill="#C62828")
    return b


def lm_expo_tower():
    """A slender tower of three legs with a ring near the top."""
    b = poly([(CX - 50, GROUND), (CX - 8, 80), (CX + 8, 80), (CX + 50, GROUND), (CX + 24, GROUND), (CX, 150),
              (CX - 24, GROUND)], "#ECEFF1")
    b += ellipse(CX, 110, 46, 14, "#4FC3F7", INK, 4)
    b += line(CX, 80, CX, 46, INK, 4)
    b += circle(CX, 46, 6, "#E53935", INK, 3)
    for x in (-150, 150):  # science: an orbit around a nucleus on each side
        b += ellipse(CX + x, GROUND - 80, 40, 16, "none", "#7E57C2", 3)
        b += ellipse(CX + x, GROUND - 80, 16, 40, "none", "#7E57C2", 3)
        b += circle(CX + x, GROUND - 80, 7, "#FFCA28", INK, 2)
    return b


def lm_whale():
    b = rect(CX - 220, GROUND - 60, 440, 60, WATER, stroke="none")
    b += path(f"M{CX - 150},{GROUND - 70} Q{CX - 150},{GROUND - 160} {CX - 30},{GROUND - 160} Q{CX + 80},{GROUND - 160} "
              f"{CX + 110},{GROUND - 110} Q{CX + 130},{GROUND - 80} {CX + 170},{GROUND - 120} Q{CX + 180},{GROUND - 80} "
              f"{CX + 140},{GROUND - 72} Q{CX},{GROUND - 40} {CX - 150},{GROUND - 70} Z", "#1E88E5")
    b += path(f"M{CX - 146},{GROUND - 90} Q{CX - 40},{GROUND - 76} {CX + 60},{GROUND - 94}", "none", "#BBDEFB", 4)
    b += circle(CX - 100, GROUND - 116, 6, INK, "none")
    b += path(f"M{CX - 60},{GROUND - 164} q-10,-40 -30,-50 M{CX - 60},{GROUND - 164} q10,-40 30,-50", "none", "#4FC3F7", 6)
    return b


def lm_apple():
    b = ""
    for x in (-150, 150):  # orchard trees
        b += rect(CX + x - 8, GROUND - 60, 16, 60, "#8D6E63", width=3)
        b += circle(CX + x, GROUND - 86, 40, "#66BB6A", INK, 3)
        for dx, dy in ((-16, -10), (14, -20), (6, 10)):
            b += circle(CX + x + dx, GROUND - 86 + dy, 6, "#E53935", INK, 2)
    b += path(f"M{CX},{GROUND - 150} Q{CX - 30},{GROUND - 176} {CX - 66},{GROUND - 150} Q{CX - 100},{GROUND - 100} "
              f"{CX - 60},{GROUND - 30} Q{CX - 30},{GROUND - 10} {CX},{GROUND - 26} Q{CX + 30},{GROUND - 10} {CX + 60},{GROUND - 30} "
              f"Q{CX + 100},{GROUND - 100} {CX + 66},{GROUND - 150} Q{CX + 30},{GROUND - 176} {CX},{GROUND - 150} Z", "#E53935")
    b += path(f"M{CX},{GROUND - 150} q-2,-24 10,-38", "none", "#6D4C41", 6)
    b += path(f"M{CX + 8},{GROUND - 176} q30,-20 50,0 q-30,16 -50,0 Z", "#66BB6A", INK, 3)
    b += ellipse(CX - 40, GROUND - 110, 10, 20, "#FFFFFF", "none", extra=' fill-opacity="0.5"')
    return b


def lm_airport():
    b = rect(CX - 220, GROUND - 24, 440, 24, "#9E9E9E", stroke="none")
    b += line(CX - 200, GROUND - 12, CX + 200, GROUND - 12, "#FFFFFF", 4, extra=' stroke-dasharray="24 16"')
    b += rect(CX + 120, GROUND - 130, 20, 106, "#ECEFF1")  # control tower
    b += poly([(CX + 100, GROUND - 130), (CX + 160, GROUND - 130), (CX + 150, GROUND - 160), (CX + 110, GROUND - 160)], "#4FC3F7")
    plane = path("M-90,0 Q-90,-18 -60,-18 L70,-18 Q104,-14 110,0 Q104,14 70,18 L-60,18 Q-90,18 -90,0 Z", "#FFFFFF", INK, 4)
    plane += poly([(-10, -14), (30, -14), (-30, -84), (-52, -84)], "#42A5F5", INK, 4)
    plane += poly([(-10, 14), (30, 14), (-30, 74), (-52, 74)], "#1E88E5", INK, 4)
    plane += poly([(-72, -14), (-52, -14), (-80, -50), (-94, -50)], "#42A5F5", INK, 4)
    for x in (0, 22, 44):
        plane += circle(x, -2, 6, "#81D4FA", INK, 2)
    b += group(plane, transform=f"translate({CX - 40} 140) rotate(-14)")
    return b


def lm_equator_monument():
    """A stone monument topped by a globe with the equator line."""
    b = rect(CX - 200, GROUND - 6, 400, 6, "#FFEB3B", stroke="none")  # the painted line on the ground
    b += poly([(CX - 70, GROUND), (CX - 50, 150), (CX + 50, 150), (CX + 70, GROUND)], STONE)
    b += rect(CX - 60, 142, 120, 14, STONE_D, width=3)
    b += circle(CX, 100, 44, "#4FC3F7")
    b += path(f"M{CX - 20},70 q30,10 18,30 q-16,10 -8,30 q-28,-10 -30,-36 Z", "#81C784", INK, 2)
    b += line(CX - 44, 100, CX + 44, 100, "#FFEB3B", 5)
    return b


def lm_classic_car():
    """A rounded old car on a seaside promenade."""
    b = rect(CX - 220, GROUND - 70, 440, 34, WATER, stroke="none")
    b += rect(CX - 220, GROUND - 40, 440, 10, "#E0E0E0", width=3)
    body = "#26C6DA"
    b += path(f"M{CX - 150},{GROUND - 10} L{CX - 150},{GROUND - 50} Q{CX - 140},{GROUND - 64} {CX - 90},{GROUND - 66} "
              f"L{CX - 60},{GROUND - 110} L{CX + 50},{GROUND - 110} L{CX + 84},{GROUND - 66} Q{CX + 146},{GROUND - 62} "
              f"{CX + 154},{GROUND - 40} L{CX + 154},{GROUND - 10} Z", body)
    b += poly([(CX - 52, GROUND - 100), (CX - 8, GROUND - 100), (CX - 8, GROUND - 68), (CX - 74, GROUND - 68)], "#E1F5FE", INK, 3)
    b += poly([(CX + 4, GROUND - 100), (CX + 44, GROUND - 100), (CX + 68, GROUND - 68), (CX + 4, GROUND - 68)], "#E1F5FE", INK, 3)
    b += line(CX - 150, GROUND - 34, CX + 154, GROUND - 34, "#FFFFFF", 4)
    for x in (-94, 96):
        b += circle(CX + x, GROUND - 8, 26, INK, INK, 2)
        b += circle(CX + x, GROUND - 8, 12, "#E0E0E0", INK, 2)
    b += circle(CX + 144, GROUND - 50, 8, "#FFF59D", INK, 2)
    return b


def lm_mountain_church():
    b = path(f"M{CX - 220},{GROUND} L{CX - 40},110 Q{CX},96 {CX + 40},110 L{CX + 220},{GROUND} Z", "#689F38")
    b += rect(CX - 40, 70, 70, 40, "#FFFFFF")  # the white church on the summit
    b += rect(CX + 20, 46, 26, 64, "#FFFFFF")
    b += poly([(CX + 16, 46), (CX + 33, 24), (CX + 50, 46)], "#E53935", INK, 3)
    b += rect(CX - 16, 86, 16, 24, "#6D4C41", width=3)
    b += line(CX + 33, 24, CX + 33, 12, INK, 3)
    b += line(CX - 120, 190, CX - 40, 112, INK, 2, extra=' stroke-dasharray="4 6"')  # the cable car line
    b += rect(CX - 96, 160, 20, 16, "#E53935", rx=3, width=2)
    return b


def lm_church_towers(color="#FFE0B2", roof="#6D4C41"):
    """A church front with two bell towers."""
    b = rect(CX - 80, GROUND - 130, 160, 130, color)
    b += poly([(CX - 80, GROUND - 130), (CX, GROUND - 176), (CX + 80, GROUND - 130)], color)
    b += circle(CX, GROUND - 140, 14, "#90CAF9", INK, 3)
    b += path(f"M{CX - 26},{GROUND} L{CX - 26},{GROUND - 56} Q{CX},{GROUND - 88} {CX + 26},{GROUND - 56} L{CX + 26},{GROUND} Z", "#6D4C41")
    for x in (-110, 110):
        b += rect(CX + x - 36, GROUND - 170, 72, 170, color)
        b += rect(CX + x - 14, GROUND - 150, 28, 36, "#6D4C41", rx=14, width=3)
        b += poly([(CX + x - 40, GROUND - 170), (CX + x, GROUND - 200), (CX + x + 40, GROUND - 170)], roof)
        b += line(CX + x, GROUND - 200, CX + x, GROUND - 212, INK, 3)
    return b


def lm_congress():
    """Twin office towers between a bowl and an upturned dome."""
    b = rect(CX - 200, GROUND - 30, 400, 30, "#E0E0E0")
    b += rect(CX - 30, 80, 26, GROUND - 110, "#FFFFFF")
    b += rect(CX + 4, 80, 26, GROUND - 110, "#FFFFFF")
    b += rect(CX - 30, 140, 60, 12, "#FFFFFF", width=3)
    b += path(f"M{CX - 190},{GROUND - 90} L{CX - 70},{GROUND - 90} Q{CX - 80},{GROUND - 34} {CX - 130},{GROUND - 30} "
              f"Q{CX - 180},{GROUND - 34} {CX - 190},{GROUND - 90} Z", "#FFFFFF")  # the bowl
    b += path(f"M{CX + 80},{GROUND - 30} Q{CX + 80},{GROUND - 90} {CX + 130},{GROUND - 90} Q{CX + 180},{GROUND - 90} "
              f"{CX + 180},{GROUND - 30} Z", "#FFFFFF")  # the dome
    b += rect(CX - 220, GROUND - 14, 440, 14, WATER, stroke="none")
    return b


def lm_obelisk():
    b = rect(CX - 220, GROUND - 20, 440, 20, "#BDBDBD", stroke="none")
    b += poly([(CX - 26, GROUND - 10), (CX - 16, 80), (CX, 56), (CX + 16, 80), (CX + 26, GROUND - 10)], "#FFFFFF")
    b += circle(CX, 150, 8, "#90CAF9", INK, 2)
    b += rect(CX - 60, GROUND - 14, 120, 14, STONE_D, width=3)
    for x, h in ((-170, 90), (-120, 120), (120, 110), (170, 80)):
        b += rect(CX + x - 22, GROUND - 14 - h, 44, h, "#FFE0B2")
        for y in range(GROUND - h, GROUND - 24, 18):
            b += rect(CX + x - 12, y, 24, 8, "#90CAF9", width=2)
    return b


def lm_step_pyramid():
    b = ""
    for i in range(5):
        w, y = 380 - i * 64, GROUND - i * 30
        b += rect(CX - w / 2, y - 30, w, 30, "#D7B377" if i % 2 == 0 else "#C9A45E")
    b += rect(CX - 40, GROUND - 176, 80, 26, "#C9A45E")
    b += rect(CX - 16, GROUND - 150, 32, 150, "#A1887F", width=3)  # the stairway
    for y in range(GROUND - 140, GROUND, 14):
        b += line(CX - 14, y, CX + 14, y, INK, 2)
    return b


def maple_leaf(cx, cy, s, fill):
    pts = [(0, -60), (10, -40), (24, -46), (20, -14), (44, -30), (40, -18), (60, -22), (50, 0), (58, 6),
           (30, 26), (34, 36), (4, 32), (4, 60), (-4, 60), (-4, 32), (-34, 36), (-30, 26), (-58, 6), (-50, 0),
           (-60, -22), (-40, -18), (-44, -30), (-20, -14), (-24, -46), (-10, -40)]
    return poly([(cx + x * s, cy + y * s) for x, y in pts], fill, INK, 4)


def lm_maple_hill():
    """A red maple leaf over a gothic tower on a hill (a leaf alone, not a flag)."""
    b = path(f"M{CX - 220},{GROUND} Q{CX},{GROUND - 70} {CX + 220},{GROUND} Z", "#81C784")
    b += rect(CX - 150, GROUND - 90, 300, 50, STONE, stroke=INK)
    b += rect(CX - 24, GROUND - 190, 48, 150, STONE)
    b += poly([(CX - 28, GROUND - 190), (CX, GROUND - 236), (CX + 28, GROUND - 190)], "#4DB6AC")
    b += circle(CX, GROUND - 160, 12, "#FFFFFF", INK, 3)
    b += maple_leaf(CX - 130, 130, 0.9, "#E53935")
    b += maple_leaf(CX + 140, 150, 0.6, "#FF7043")
    return b


def lm_needle_tower():
    """A very tall needle tower with one pod, over the water."""
    b = rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    b += poly([(CX - 24, GROUND - 30), (CX - 8, 90), (CX + 8, 90), (CX + 24, GROUND - 30)], "#E0E0E0")
    b += ellipse(CX, 120, 40, 18, "#B0BEC5")
    b += rect(CX - 36, 118, 72, 10, "#90CAF9", width=3)
    b += line(CX, 90, CX, 30, INK, 5)
    for x, h in ((-150, 80), (-100, 110), (-60, 70), (70, 100), (120, 80), (170, 60)):
        b += rect(CX + x - 20, GROUND - 30 - h, 40, h, "#90CAF9")
    return b


def lm_film():
    """A clapperboard and a reel: the film studios of the city."""
    b = rect(CX - 110, GROUND - 130, 180, 120, INK, rx=8)
    for i in range(4):
        b += line(CX - 90 + i * 40, GROUND - 110, CX - 70 + i * 40, GROUND - 40, "#FFFFFF", 4)
    b += group(rect(-90, -24, 180, 24, "#FFFFFF", width=4)
               + "".join(rect(-80 + i * 40, -22, 18, 20, INK, stroke="none") for i in range(4)),
               transform=f"translate({CX - 20} {GROUND - 130}) rotate(-14 -90 0)")
    b += circle(CX + 130, GROUND - 90, 50, "#90A4AE")
    for a in range(0, 360, 72):
        b += circle(CX + 130 + 28 * math.cos(math.radians(a)), GROUND - 90 + 28 * math.sin(math.radians(a)), 10, "#FFFFFF", INK, 3)
    b += star(CX - 170, 150, 24, "#FFD54F", INK, 3)
    return b


def lm_capitol(dome="#FFFFFF", wall="#FFFFFF"):
    """A long columned building under a big dome."""
    b = rect(CX - 200, GROUND - 50, 400, 50, wall)
    for x in range(-180, 181, 30):
        b += line(CX + x, GROUND - 44, CX + x, GROUND - 6, STONE_D, 3)
    b += rect(CX - 66, GROUND - 104, 132, 54, wall)
    for x in range(-52, 53, 26):
        b += rect(CX + x - 5, GROUND - 96, 10, 46, "#FFFFFF", width=2)
    b += rect(CX - 76, GROUND - 114, 152, 12, wall, width=3)
    b += path(f"M{CX - 58},{GROUND - 114} Q{CX - 58},{GROUND - 184} {CX},{GROUND - 188} Q{CX + 58},{GROUND - 184} "
              f"{CX + 58},{GROUND - 114} Z", dome)
    b += rect(CX - 8, GROUND - 206, 16, 20, wall, width=3)
    b += line(CX, GROUND - 206, CX, GROUND - 216, INK, 3)
    return b


def lm_row_houses(colors=("#EF5350", "#FFCA28", "#42A5F5", "#66BB6A", "#FF7043"), doors="#6D4C41", water=True):
    """Narrow gabled houses side by side, by a canal when `water`."""
    b = ""
    n = len(colors)
    w = 360 / n
    for i, c in enumerate(colors):
        x = CX - 180 + i * w
        h = 100 + (i * 37 % 40)
        b += rect(x, GROUND - h, w, h, c)
        b += poly([(x, GROUND - h), (x + w / 2, GROUND - h - 36), (x + w, GROUND - h)], c)
        for row in range(2):
            b += rect(x + 12, GROUND - h + 20 + row * 38, 18, 22, "#E1F5FE", width=2)
            b += rect(x + w - 30, GROUND - h + 20 + row * 38, 18, 22, "#E1F5FE", width=2)
        b += rect(x + w / 2 - 10, GROUND - 34, 20, 34, doors, width=2)
    if water:
        b += rect(CX - 220, GROUND - 6, 440, 40, WATER, stroke="none")
    return b


def lm_baobab():
    b = path(f"M{CX - 220},{GROUND - 6} L{CX + 220},{GROUND - 6} L{CX + 220},{GROUND} L{CX - 220},{GROUND} Z", "#FFCC80", "none")
    b += circle(CX + 130, 140, 26, "#FF8A65", INK, 3)
    b += path(f"M{CX - 50},{GROUND} Q{CX - 40},{GROUND - 60} {CX - 30},{GROUND - 120} L{CX + 30},{GROUND - 120} "
              f"Q{CX + 40},{GROUND - 60} {CX + 50},{GROUND} Z", "#A1887F")
    for dx in (-70, -30, 10, 50):
        b += path(f"M{CX + dx / 2},{GROUND - 116} Q{CX + dx},{GROUND - 140} {CX + dx * 1.6},{GROUND - 146}", "none", "#8D6E63", 10)
    for x, y, r in ((-90, -150, 26), (-30, -164, 30), (40, -162, 28), (96, -148, 24)):
        b += ellipse(CX + x, GROUND + y, r * 1.4, r * 0.7, "#7CB342", INK, 3)
    return b


def lm_arch(star_on_top=False):
    """A triumphal arch."""
    c = "#E0D6C8"
    b = rect(CX - 130, GROUND - 170, 260, 170, c)
    b += path(f"M{CX - 50},{GROUND} L{CX - 50},{GROUND - 90} Q{CX},{GROUND - 150} {CX + 50},{GROUND - 90} L{CX + 50},{GROUND} Z", "#B3E5FC")
    b += rect(CX - 140, GROUND - 184, 280, 20, STONE_D)
    b += rect(CX - 130, GROUND - 150, 260, 6, STONE_D, stroke="none")
    for x in (-100, 100):
        b += rect(CX + x - 14, GROUND - 134, 28, 40, STONE_D, width=3)
    if star_on_top:
        b += star(CX, GROUND - 204, 22, INK, INK, 2)
    return b


def lm_jungle_river():
    b = path(f"M{CX - 220},{GROUND - 30} Q{CX},{GROUND - 60} {CX + 220},{GROUND - 20} L{CX + 220},{GROUND} L{CX - 220},{GROUND} Z", "#4FC3F7", "none")
    for x, y, r in ((-190, -100, 46), (-130, -124, 54), (-60, -96, 42), (80, -118, 50), (150, -100, 46), (20, -84, 34)):
        b += rect(CX + x - 7, GROUND + y, 14, -y - 40, "#6D4C41", width=3)
        b += circle(CX + x, GROUND + y, r, "#43A047", INK, 3)
    b += path(f"M{CX - 40},{GROUND - 30} L{CX + 60},{GROUND - 30} L{CX + 48},{GROUND - 14} L{CX - 28},{GROUND - 14} Z", "#8D6E63")
    return b


def lm_coffee():
    b = path(f"M{CX - 90},{GROUND - 140} L{CX + 70},{GROUND - 140} L{CX + 56},{GROUND - 30} Q{CX - 10},{GROUND - 10} {CX - 76},{GROUND - 30} Z", "#FFFFFF")
    b += ellipse(CX - 10, GROUND - 140, 80, 14, "#6D4C41", INK, 4)
    b += path(f"M{CX + 66},{GROUND - 120} q44,4 34,40 q-8,24 -40,20", "none", INK, 8)
    b += ellipse(CX - 10, GROUND - 18, 120, 14, "#FFFFFF", INK, 4)
    for dx in (-40, -10, 20):
        b += path(f"M{CX + dx},{GROUND - 160} q-14,-20 0,-40 q14,-20 0,-40", "none", "#BDBDBD", 5)
    for x, y, a in ((-160, -60, 30), (140, -100, -20), (170, -40, 40)):
        b += group(ellipse(0, 0, 22, 15, "#6D4C41", INK, 3) + line(-16, 0, 16, 0, INK, 2),
                   transform=f"translate({CX + x} {GROUND + y}) rotate({a})")
    return b


def lm_minaret(sea=False):
    """A tall square minaret, by the sea or among palms."""
    b = ""
    if sea:
        b += rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    b += rect(CX - 170, GROUND - 70, 250, 70, "#FFE0B2")
    for x in range(-150, 70, 36):
        b += path(f"M{CX + x},{GROUND - 10} L{CX + x},{GROUND - 40} Q{CX + x + 10},{GROUND - 54} {CX + x + 20},{GROUND - 40} "
                  f"L{CX + x + 20},{GROUND - 10} Z", "#4DB6AC", INK, 2)
    b += rect(CX + 80, 120, 56, GROUND - 120, "#FFCC80" if not sea else "#FFF3E0")
    b += rect(CX + 74, 110, 68, 14, "#4DB6AC", width=3)
    b += rect(CX + 94, 80, 28, 30, "#FFCC80" if not sea else "#FFF3E0", width=3)
    b += path(f"M{CX + 94},80 Q{CX + 108},56 {CX + 122},80 Z", "#4DB6AC", INK, 3)
    for y in (140, 180, 216):
        b += path(f"M{CX + 100},{y + 24} L{CX + 100},{y + 8} Q{CX + 108},{y} {CX + 116},{y + 8} L{CX + 116},{y + 24} Z", "#4DB6AC", INK, 2)
    if not sea:
        b += path(f"M{CX - 190},{GROUND} Q{CX - 200},{GROUND - 90} {CX - 180},{GROUND - 150}", "none", "#8D6E63", 10)
        for ang in (-170, -120, -60, -10):
            a = math.radians(ang)
            b += path(f"M{CX - 180},{GROUND - 150} q{30 * math.cos(a):.1f},-20 {60 * math.cos(a):.1f},{60 * math.sin(a) + 30:.1f}",
                      "none", "#43A047", 12)
    return b


def lm_savannah(snow_mountain=False):
    """Acacia trees on the grassland, with a giraffe or a snowy flat-topped mountain."""
    b = ""
    if snow_mountain:
        b += path(f"M{CX - 220},{GROUND - 20} L{CX - 60},100 L{CX + 60},100 L{CX + 220},{GROUND - 20} Z", "#8D6E63")
        b += path(f"M{CX - 60},100 L{CX + 60},100 L{CX + 90},130 Q{CX + 40},118 {CX},134 Q{CX - 40},118 {CX - 90},130 Z",
                  "#FFFFFF", INK, 3)
    b += rect(CX - 220, GROUND - 24, 440, 24, "#DCE775", stroke="none")
    for x, s in ((-140, 1.0), (150, 0.8)):
        b += path(f"M{CX + x},{GROUND - 10} L{CX + x},{GROUND - 80 * s} M{CX + x},{GROUND - 60 * s} L{CX + x - 30 * s},{GROUND - 90 * s} "
                  f"M{CX + x},{GROUND - 60 * s} L{CX + x + 30 * s},{GROUND - 94 * s}", "none", "#6D4C41", 8)
        b += ellipse(CX + x, GROUND - 100 * s, 80 * s, 18 * s, "#7CB342", INK, 3)
    if not snow_mountain:  # a giraffe
        g = "#FFCA28"
        b += rect(CX - 20, GROUND - 60, 8, 56, g, width=3) + rect(CX + 36, GROUND - 60, 8, 56, g, width=3)
        b += ellipse(CX + 12, GROUND - 70, 44, 22, g, INK, 4)
        b += poly([(CX + 36, GROUND - 80), (CX + 60, GROUND - 190), (CX + 76, GROUND - 184), (CX + 56, GROUND - 70)], g, INK, 4)
        b += ellipse(CX + 80, GROUND - 192, 20, 11, g, INK, 4)
        for dx, dy in ((0, -70), (20, -74), (52, -120), (60, -150)):
            b += circle(CX + dx, GROUND + dy, 5, "#A1662F", "none")
        b += circle(CX + 82, GROUND - 196, 3, INK, "none")
    return b


def lm_table_mountain():
    b = path(f"M{CX - 220},{GROUND - 30} L{CX - 160},120 L{CX + 140},120 L{CX + 220},{GROUND - 30} Z", "#8D9E5A")
    b += path(f"M{CX - 160},120 L{CX + 140},120", "none", "#FFFFFF", 8)  # its tablecloth of cloud
    b += rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    b += poly([(CX - 200, GROUND - 40), (CX - 170, 150), (CX - 150, GROUND - 40)], "#689F38")
    for x in (-80, -30, 20, 70):
        b += rect(CX + x, GROUND - 60, 32, 30, "#FFE0B2", width=3)
    return b


def lm_cable_car():
    b = path(f"M{CX - 220},{GROUND} L{CX - 220},{GROUND - 40} Q{CX},{GROUND - 100} {CX + 220},{GROUND - 200} L{CX + 220},{GROUND} Z", "#81C784")
    b += line(CX - 220, GROUND - 90, CX + 220, GROUND - 230, INK, 3)
    g = group(rect(-50, -30, 100, 60, "#E53935", rx=10) + rect(-38, -20, 30, 22, "#E1F5FE", width=3)
              + rect(8, -20, 30, 22, "#E1F5FE", width=3) + line(0, -30, 0, -44, INK, 4),
              transform=f"translate({CX} {GROUND - 110}) rotate(-17)")
    b += g
    b += rect(CX - 220, GROUND - 20, 440, 20, WATER, stroke="none")
    return b


def lm_swan():
    b = rect(CX - 220, GROUND - 70, 440, 70, WATER, stroke="none")
    b += path(f"M{CX - 90},{GROUND - 40} Q{CX - 100},{GROUND - 90} {CX - 30},{GROUND - 84} L{CX + 70},{GROUND - 84} "
              f"Q{CX + 110},{GROUND - 110} {CX + 100},{GROUND - 50} Q{CX + 40},{GROUND - 26} {CX - 90},{GROUND - 40} Z", "#37474F")
    b += path(f"M{CX - 60},{GROUND - 80} Q{CX - 90},{GROUND - 130} {CX - 60},{GROUND - 170} Q{CX - 40},{GROUND - 190} "
              f"{CX - 20},{GROUND - 170}", "none", INK, 18)
    b += path(f"M{CX - 60},{GROUND - 80} Q{CX - 90},{GROUND - 130} {CX - 60},{GROUND - 170} Q{CX - 40},{GROUND - 190} "
              f"{CX - 20},{GROUND - 170}", "none", "#37474F", 10)
    b += poly([(CX - 24, GROUND - 176), (CX + 6, GROUND - 166), (CX - 22, GROUND - 160)], "#E53935", INK, 3)
    b += circle(CX - 40, GROUND - 176, 3, "#FFFFFF", "none")
    for x in range(-180, 200, 120):
        b += line(CX + x, GROUND - 20, CX + x + 60, GROUND - 20, "#FFFFFF", 3)
    return b


def lm_parliament_mast():
    """A low parliament house in the hill with a tall four-legged flagmast (the mast only)."""
    b = path(f"M{CX - 220},{GROUND} Q{CX},{GROUND - 60} {CX + 220},{GROUND} Z", "#81C784")
    b += rect(CX - 170, GROUND - 60, 340, 40, "#FFFFFF")
    for x in range(-150, 151, 30):
        b += line(CX + x, GROUND - 54, CX + x, GROUND - 26, STONE_D, 3)
    for dx in (-70, -30, 30, 70):
        b += line(CX + dx, GROUND - 60, CX + dx * 0.1, 90, INK, 8)
        b += line(CX + dx, GROUND - 60, CX + dx * 0.1, 90, "#CFD8DC", 4)
    b += line(CX, 90, CX, 50, INK, 4)
    return b


def lm_tram(color="#FFCA28", roof="#FFFFFF", hill=True):
    b = ""
    if hill:
        b += path(f"M{CX - 220},{GROUND - 10} L{CX + 220},{GROUND - 60} L{CX + 220},{GROUND} L{CX - 220},{GROUND} Z", "#BCAAA4")
        for i in range(4):
            b += rect(CX - 200 + i * 110, GROUND - 130 - i * 14, 90, 110, ["#FFF3E0", "#FFCCBC", "#FFE0B2", "#E1F5FE"][i])
            b += poly([(CX - 206 + i * 110, GROUND - 130 - i * 14), (CX - 155 + i * 110, GROUND - 156 - i * 14),
                       (CX - 104 + i * 110, GROUND - 130 - i * 14)], "#E57373", INK, 3)
    tram = rect(-110, -90, 220, 80, color, rx=14)
    tram += rect(-100, -100, 200, 14, roof, rx=6, width=3)
    for x in (-90, -44, 2, 48):
        tram += rect(x, -76, 38, 32, "#E1F5FE", width=3)
    tram += line(-110, -30, 110, -30, INK, 3)
    tram += circle(-60, -6, 12, INK, INK, 2) + circle(60, -6, 12, INK, INK, 2)
    tram += line(0, -100, 30, -150, INK, 3)
    b += group(tram, transform=f"translate({CX} {GROUND - 24}) rotate({-6 if hill else 0})")
    return b


def lm_uluru():
    b = rect(CX - 220, GROUND - 30, 440, 30, "#FFAB91", stroke="none")
    b += path(f"M{CX - 190},{GROUND - 20} Q{CX - 190},{GROUND - 110} {CX - 120},{GROUND - 120} L{CX + 110},{GROUND - 126} "
              f"Q{CX + 190},{GROUND - 110} {CX + 200},{GROUND - 20} Z", "#D84315")
    for x in (-120, -60, 0, 60, 120):
        b += path(f"M{CX + x},{GROUND - 118} q8,50 -4,96", "none", "#BF360C", 3)
    for x in (-200, 180):
        b += ellipse(CX + x, GROUND - 10, 20, 10, "#9CCC65", INK, 2)
    return b


def lm_rock_temple():
    """A temple front carved into a rose-coloured cliff."""
    rock, stone = "#E57373", "#EF9A9A"
    b = rect(CX - 220, 60, 440, GROUND - 60, rock, stroke="none")
    b += path(f"M{CX - 220},100 Q{CX - 150},80 {CX - 140},150 L{CX - 140},{GROUND} L{CX - 220},{GROUND} Z", "#D32F2F", "none")
    b += rect(CX - 120, 80, 240, GROUND - 80, stone)
    b += poly([(CX - 120, 140), (CX, 110), (CX + 120, 140)], stone, INK, 3)
    for x in (-100, -60, 60, 100):
        b += rect(CX + x - 8, 150, 16, GROUND - 150, "#FFCDD2", width=3)
    b += rect(CX - 30, 180, 60, GROUND - 180, "#4E342E", width=3)
    b += rect(CX - 50, 84, 100, 20, stone, width=3)
    return b


def lm_machu_picchu():
    b = path(f"M{CX - 30},{GROUND} L{CX + 70},80 Q{CX + 100},66 {CX + 130},90 L{CX + 220},{GROUND} Z", "#558B2F")
    b += path(f"M{CX - 220},{GROUND} L{CX - 200},{GROUND - 110} L{CX + 60},{GROUND - 110} L{CX + 90},{GROUND} Z", "#8BC34A")
    for i in range(5):
        y = GROUND - 100 + i * 20
        b += line(CX - 200 + i * 4, y, CX + 64 + i * 5, y, "#558B2F", 4)
    for x in (-170, -120, -70, -20):
        b += rect(CX + x, GROUND - 150, 40, 30, STONE, width=3)
        b += poly([(CX + x - 4, GROUND - 150), (CX + x + 20, GROUND - 170), (CX + x + 44, GROUND - 150)], "#D4B35A", INK, 3)
    b += ellipse(CX - 80, 110, 40, 12, "#FFFFFF", "none", extra=' fill-opacity="0.8"')
    return b


def lm_tortoise():
    b = rect(CX - 220, GROUND - 40, 440, 40, "#FFE082", stroke="none")
    b += rect(CX - 220, GROUND - 70, 440, 30, WATER, stroke="none")
    g = "#8D9E5A"
    for x in (-80, -30, 40, 90):
        b += rect(CX + x - 14, GROUND - 60, 28, 50, g, rx=10, width=4)
    b += path(f"M{CX + 100},{GROUND - 70} Q{CX + 160},{GROUND - 110} {CX + 170},{GROUND - 140} Q{CX + 200},{GROUND - 150} "
              f"{CX + 200},{GROUND - 124} Q{CX + 190},{GROUND - 100} {CX + 120},{GROUND - 50} Z", g)
    b += circle(CX + 186, GROUND - 132, 4, INK, "none")
    b += path(f"M{CX - 120},{GROUND - 50} Q{CX - 120},{GROUND - 180} {CX + 10},{GROUND - 180} Q{CX + 140},{GROUND - 180} "
              f"{CX + 140},{GROUND - 50} Z", "#6D4C41")
    for cx, cy in ((-60, -120), (10, -140), (80, -120), (-30, -80), (50, -80)):
        b += poly([(CX + cx + 22 * math.cos(math.radians(a)), GROUND + cy + 18 * math.sin(math.radians(a))) for a in range(0, 360, 60)],
                  "#8D6E63", INK, 3)
    return b


def lm_canyon():
    """Layered red rock cut by a gorge that narrows down to the river."""
    b = rect(CX - 240, 130, 480, GROUND - 130, "#FFAB91", stroke="none")
    b += poly([(CX - 70, 131), (CX - 30, 100), (CX + 30, 100), (CX + 70, 131)], "#E64A19")  # a far butte
    for c, y in (("#E64A19", 130), ("#FF7043", 160), ("#D84315", 190), ("#FF8A65", 220)):
        w = 120 - (y - 130) * 0.8
        b += path(f"M{CX - 240},{y} L{CX - w},{y} L{CX - w + 20},{y + 30} L{CX - 240},{y + 30} Z", c, INK, 3)
        b += path(f"M{CX + 240},{y} L{CX + w},{y} L{CX + w - 20},{y + 30} L{CX + 240},{y + 30} Z", c, INK, 3)
    b += path(f"M{CX - 60},{GROUND} Q{CX - 30},{GROUND - 14} {CX},{GROUND - 8} Q{CX + 30},{GROUND - 14} {CX + 60},{GROUND} Z",
              WATER, INK, 3)
    return b

def lm_stonehenge():
    b = rect(CX - 220, GROUND - 20, 440, 20, "#AED581", stroke="none")
    for x, h in ((-170, 110), (-60, 130), (60, 130), (170, 110)):
        b += rect(CX + x - 40, GROUND - h, 26, h - 10, "#9E9E9E")
        b += rect(CX + x + 14, GROUND - h, 26, h - 10, "#9E9E9E")
        b += rect(CX + x - 48, GROUND - h - 22, 96, 24, "#BDBDBD")
    b += group(rect(-14, -70, 28, 70, "#9E9E9E"), transform=f"translate({CX - 2} {GROUND - 8}) rotate(14)")
    return b


def lm_liberty():
    """The copper-green statue with its torch raised, on a stone pedestal."""
    b = rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    return b + group(liberty_statue(), transform=f"translate({CX} {GROUND}) scale(0.78) translate({-CX} {-GROUND})")


def liberty_statue():
    g, d = "#80CBC4", "#4DB6AC"
    b = ""
    b += poly([(CX - 56, GROUND - 20), (CX - 44, GROUND - 80), (CX + 44, GROUND - 80), (CX + 56, GROUND - 20)], STONE)
    b += rect(CX - 60, GROUND - 92, 120, 14, STONE_D, width=3)
    b += path(f"M{CX - 34},{GROUND - 92} L{CX - 22},{GROUND - 190} L{CX + 22},{GROUND - 190} L{CX + 34},{GROUND - 92} Z", g)
    b += path(f"M{CX + 18},{GROUND - 110} Q{CX},{GROUND - 150} {CX - 14},{GROUND - 180}", "none", d, 3)
    # She faces the viewer: the torch is raised in her right hand (the viewer's left), the
    # tablet held in her left (the viewer's right), as the quiz says.
    b += rect(CX - 26, GROUND - 250, 14, 70, g, rx=6, width=4)  # raised right arm
    b += rect(CX - 30, GROUND - 262, 22, 14, "#FFCA28", width=3)
    b += path(f"M{CX - 19},{GROUND - 262} q-12,-14 0,-30 q12,16 0,30 Z", "#FF7043", INK, 3)
    b += rect(CX + 16, GROUND - 170, 20, 30, "#A5D6A7", width=3)  # the tablet
    b += circle(CX, GROUND - 202, 16, g, INK, 4)
    for a in range(-150, -20, 26):  # the crown's rays
        r = math.radians(a)
        b += line(CX + 14 * math.cos(r), GROUND - 206 + 14 * math.sin(r), CX + 30 * math.cos(r), GROUND - 206 + 30 * math.sin(r), d, 5)
    return b


def lm_brandenburg():
    """A gate of six columns under a flat attic with a chariot."""
    c = "#E0D6C8"
    b = rect(CX - 170, GROUND - 20, 340, 20, STONE_D)
    for i in range(6):
        x = CX - 150 + i * 60
        b += rect(x - 10, GROUND - 150, 20, 130, c, width=3)
    b += rect(CX - 176, GROUND - 176, 352, 28, c)
    b += rect(CX - 90, GROUND - 204, 180, 28, c)
    b += rect(CX - 30, GROUND - 236, 60, 32, "#4DB6AC", rx=6)  # the chariot, green with age
    b += circle(CX - 14, GROUND - 210, 10, "#4DB6AC", INK, 3)
    return b


def lm_atomium():
    """Nine steel spheres joined as a crystal, standing on three legs."""
    pts = [(0, -200), (-80, -150), (80, -150), (0, -110), (-80, -60), (80, -60), (0, -20), (0, -140), (0, -70)]
    b = ""
    for x in (-60, 0, 60):
        b += line(CX, GROUND - 40, CX + x, GROUND, INK, 6)
    for a, c in ((0, 3), (1, 3), (2, 3), (3, 6), (4, 6), (5, 6), (0, 1), (0, 2), (1, 4), (2, 5), (4, 6), (5, 6)):
        b += line(CX + pts[a][0], GROUND + pts[a][1], CX + pts[c][0], GROUND + pts[c][1], "#90A4AE", 10)
        b += line(CX + pts[a][0], GROUND + pts[a][1], CX + pts[c][0], GROUND + pts[c][1], INK, 2)
    for x, y in pts[:7]:
        b += circle(CX + x, GROUND + y, 22, "#CFD8DC", INK, 4)
        b += circle(CX + x - 7, GROUND + y - 7, 6, "#FFFFFF", "none")
    return b


def lm_music():
    """Piano keys and notes: a city of music."""
    b = rect(CX - 180, GROUND - 90, 360, 90, "#FFFFFF")
    for i in range(1, 12):
        b += line(CX - 180 + i * 30, GROUND - 90, CX - 180 + i * 30, GROUND, INK, 3)
    for i in (0, 1, 3, 4, 5, 7, 8, 10):
        b += rect(CX - 180 + i * 30 + 20, GROUND - 90, 20, 54, INK, stroke="none")
    for x, y, s in ((-110, 150, 1.0), (20, 120, 1.2), (130, 160, 0.9)):
        b += ellipse(CX + x, y, 16 * s, 12 * s, "#7E57C2", INK, 3)
        b += line(CX + x + 14 * s, y, CX + x + 14 * s, y - 64 * s, INK, 4)
        b += path(f"M{CX + x + 14 * s},{y - 64 * s} q20,10 16,34", "none", INK, 4)
    return b


def lm_gondola():
    b = rect(CX - 220, GROUND - 60, 440, 60, "#4DD0E1", stroke="none")
    for x in (-220, 120):
        b += rect(CX + x, 90, 100, GROUND - 150, "#FFCCBC" if x < 0 else "#FFE0B2")
        for y in (110, 150):
            for k in range(3):
                b += path(f"M{CX + x + 14 + k * 28},{y + 24} L{CX + x + 14 + k * 28},{y + 8} Q{CX + x + 22 + k * 28},{y} "
                          f"{CX + x + 30 + k * 28},{y + 8} L{CX + x + 30 + k * 28},{y + 24} Z", "#6D4C41", INK, 2)
    b += path(f"M{CX - 140},{GROUND - 50} Q{CX},{GROUND - 20} {CX + 140},{GROUND - 50} Q{CX + 150},{GROUND - 70} "
              f"{CX + 160},{GROUND - 80} Q{CX + 130},{GROUND - 40} {CX},{GROUND - 40} Q{CX - 120},{GROUND - 40} {CX - 150},{GROUND - 70} Z", INK)
    b += line(CX + 80, GROUND - 46, CX + 40, GROUND - 150, "#8D6E63", 5)  # oar
    b += rect(CX + 60, GROUND - 130, 26, 40, "#FFFFFF", width=3)  # gondolier
    for y in (-122, -110, -98):
        b += line(CX + 62, GROUND + y, CX + 84, GROUND + y, "#E53935", 3)
    b += circle(CX + 73, GROUND - 140, 10, "#FFCC99", INK, 3)
    b += rect(CX + 60, GROUND - 154, 26, 8, "#FFEB3B", width=2)
    return b


def lm_spires():
    """A great church with tall slender spires."""
    c = "#D7B377"
    b = rect(CX - 160, GROUND - 70, 320, 70, c)
    for x, h in ((-120, 110), (-60, 140), (0, 160), (60, 140), (120, 110)):
        b += path(f"M{CX + x - 20},{GROUND - 70} L{CX + x - 16},{GROUND - 70 - h * 0.7} Q{CX + x},{GROUND - 70 - h} "
                  f"{CX + x + 16},{GROUND - 70 - h * 0.7} L{CX + x + 20},{GROUND - 70} Z", c)
        for k in range(3):
            b += circle(CX + x, GROUND - 90 - k * h * 0.2, 4, "#8D6E63", "none")
        b += circle(CX + x, GROUND - 70 - h - 4, 6, "#FFCA28", INK, 2)
    b += path(f"M{CX - 30},{GROUND} L{CX - 30},{GROUND - 40} Q{CX},{GROUND - 70} {CX + 30},{GROUND - 40} L{CX + 30},{GROUND} Z", "#6D4C41")
    return b


def lm_viking_ship():
    b = rect(CX - 220, GROUND - 50, 440, 50, WATER, stroke="none")
    b += poly([(CX - 220, GROUND - 50), (CX - 160, 120), (CX - 100, GROUND - 50)], "#5C6BC0")  # fjord walls
    b += poly([(CX + 100, GROUND - 50), (CX + 170, 110), (CX + 220, GROUND - 50)], "#5C6BC0")
    b += path(f"M{CX - 140},{GROUND - 90} Q{CX - 120},{GROUND - 40} {CX},{GROUND - 40} Q{CX + 120},{GROUND - 40} {CX + 140},{GROUND - 90} "
              f"L{CX + 120},{GROUND - 70} L{CX - 120},{GROUND - 70} Z", "#8D6E63")
    b += circle(CX - 140, GROUND - 96, 10, "#8D6E63", INK, 3)
    for x in range(-90, 100, 36):
        b += circle(CX + x, GROUND - 62, 12, ["#FFCA28", "#E53935"][(x // 36) % 2], INK, 3)
    b += line(CX, GROUND - 70, CX, 90, INK, 5)
    b += rect(CX - 70, 100, 140, 90, "#FFFFFF")
    for x in (-46, 0):
        b += rect(CX + x + 2, 102, 44, 86, "#E53935", stroke="none")
    b += rect(CX - 70, 100, 140, 90, "none")
    return b


def lm_stone_arch_bridge():
    b = row_houses_far()
    b += rect(CX - 220, GROUND - 40, 440, 40, WATER, stroke="none")
    b += path(f"M{CX - 220},{GROUND - 60} Q{CX},{GROUND - 130} {CX + 220},{GROUND - 60} L{CX + 220},{GROUND - 40} "
              f"L{CX + 150},{GROUND - 40} Q{CX},{GROUND - 110} {CX - 150},{GROUND - 40} L{CX - 220},{GROUND - 40} Z", "#ECEFF1")
    for x in range(-200, 201, 24):
        y = GROUND - 60 - 70 * (1 - (x / 220) ** 2)
        b += line(CX + x, y, CX + x, y - 20, INK, 3)
    b += path(f"M{CX - 220},{GROUND - 80} Q{CX},{GROUND - 150} {CX + 220},{GROUND - 80}", "none", INK, 4)
    for x in (-120, 120):
        b += rect(CX + x - 6, 110, 12, 40, INK, stroke="none")
        b += circle(CX + x, 106, 10, "#FFF59D", INK, 3)
    return b


def row_houses_far():
    b = ""
    for i, c in enumerate(("#FFCCBC", "#FFF9C4", "#C5CAE9", "#DCEDC8")):
        b += rect(CX - 190 + i * 100, 112, 80, 40, c, width=3)
    return b


def lm_palace_facade():
    """A long royal palace front with a columned centre."""
    c = "#FFF3E0"
    b = rect(CX - 210, GROUND - 110, 420, 110, c)
    b += rect(CX - 214, GROUND - 122, 428, 14, STONE_D)
    for x in range(-196, 190, 28):
        if abs(x) > 56:
            b += rect(CX + x, GROUND - 94, 14, 24, "#90CAF9", width=2)
            b += rect(CX + x, GROUND - 50, 14, 24, "#90CAF9", width=2)
    b += rect(CX - 60, GROUND - 150, 120, 150, c)
    b += poly([(CX - 66, GROUND - 150), (CX, GROUND - 186), (CX + 66, GROUND - 150)], STONE_D)
    for x in range(-48, 49, 24):
        b += rect(CX + x - 5, GROUND - 140, 10, 110, "#FFFFFF", width=2)
    b += rect(CX - 18, GROUND - 36, 36, 36, "#6D4C41", width=3)
    return b


def lm_bean():
    """A huge mirror-polished bean sculpture in front of the towers."""
    b = lm_skyline_back()
    b += path(f"M{CX - 150},{GROUND - 20} Q{CX - 170},{GROUND - 130} {CX - 40},{GROUND - 120} Q{CX},{GROUND - 116} "
              f"{CX + 40},{GROUND - 120} Q{CX + 170},{GROUND - 130} {CX + 150},{GROUND - 20} Q{CX},{GROUND - 70} {CX - 150},{GROUND - 20} Z",
              "#CFD8DC")
    b += path(f"M{CX - 120},{GROUND - 90} Q{CX - 60},{GROUND - 118} {CX + 20},{GROUND - 104}", "none", "#FFFFFF", 8)
    b += path(f"M{CX - 110},{GROUND - 50} Q{CX},{GROUND - 86} {CX + 110},{GROUND - 50}", "none", "#90A4AE", 4)
    return b


def lm_skyline_back():
    b = ""
    for x, h in ((-190, 120), (-130, 160), (-70, 120), (60, 150), (120, 170), (180, 120)):
        b += rect(CX + x - 24, GROUND - h, 48, h, "#B3C7E6", width=3)
    b += rect(CX + 90, GROUND - 190, 48, 190, "#78909C", width=3)  # one tall dark tower with two masts
    b += line(CX + 102, GROUND - 190, CX + 102, GROUND - 214, INK, 3) + line(CX + 126, GROUND - 190, CX + 126, GROUND - 214, INK, 3)
    return b


def lm_masp():
    """A museum box hung from two red frames, above an open square."""
    b = lm_skyline_back()
    b += rect(CX - 180, GROUND - 10, 360, 10, "#BDBDBD", width=3)
    b += rect(CX - 170, GROUND - 150, 340, 16, "#E53935")
    b += rect(CX - 170, GROUND - 150, 22, 150, "#E53935")
    b += rect(CX + 148, GROUND - 150, 22, 150, "#E53935")
    b += rect(CX - 148, GROUND - 134, 296, 64, "#546E7A")
    for x in range(-136, 140, 24):
        b += line(CX + x, GROUND - 128, CX + x, GROUND - 76, "#90A4AE", 2)
    return b


def lm_gateway_arch():
    """A great arch with four turrets, by the harbour."""
    c = "#F5DEB3"
    b = rect(CX - 220, GROUND - 24, 440, 24, WATER, stroke="none")
    b += rect(CX - 130, GROUND - 150, 260, 130, c)
    b += path(f"M{CX - 46},{GROUND - 20} L{CX - 46},{GROUND - 100} Q{CX},{GROUND - 150} {CX + 46},{GROUND - 100} L{CX + 46},{GROUND - 20} Z",
              "#B3E5FC")
    for x in (-110, 110):
        b += path(f"M{CX + x - 16},{GROUND - 80} L{CX + x - 16},{GROUND - 110} Q{CX + x},{GROUND - 130} {CX + x + 16},{GROUND - 110} "
                  f"L{CX + x + 16},{GROUND - 80} Z", "#B3E5FC", INK, 3)
    for x in (-120, -60, 60, 120):
        b += rect(CX + x - 12, GROUND - 184, 24, 36, c, width=3)
        b += path(f"M{CX + x - 14},{GROUND - 184} Q{CX + x},{GROUND - 210} {CX + x + 14},{GROUND - 184} Z", c, INK, 3)
    b += rect(CX - 136, GROUND - 156, 272, 10, STONE_D, width=3)
    return b


def lm_sunrise_pavilion():
    """The sun rising from the sea, seen from a pavilion on the rocks."""
    b = circle(CX + 90, GROUND - 40, 52, "#FF7043", INK, 3)
    b += rect(CX - 240, GROUND - 40, 480, 80, WATER, stroke="none")
    b += path(f"M{CX + 40},{GROUND - 28} L{CX + 140},{GROUND - 28} M{CX + 60},{GROUND - 16} L{CX + 120},{GROUND - 16}",
              "none", "#FFAB91", 5)
    b += path(f"M{CX - 240},{GROUND} L{CX - 240},{GROUND - 50} Q{CX - 140},{GROUND - 64} {CX - 60},{GROUND - 40} "
              f"L{CX - 30},{GROUND} Z", "#9E9E9E")
    b += rect(CX - 190, GROUND - 62, 120, 10, "#8D6E63", width=3)  # floor
    for x in (-180, -140, -100):
        b += rect(CX + x - 4, GROUND - 114, 10, 54, WOOD, width=3)
    b += curved_roof(CX - 194, CX - 66, GROUND - 110, 36, "#455A64", lift=14)
    return b

def lm_surf_beach():
    """A beach with a surfboard standing in the sand and a crater hill behind."""
    b = path(f"M{CX + 20},{GROUND - 30} Q{CX + 80},{GROUND - 120} {CX + 150},{GROUND - 110} Q{CX + 200},{GROUND - 100} "
             f"{CX + 230},{GROUND - 30} Z", "#8D9E5A")
    b += lm_beach()
    b += group(rect(-16, -90, 32, 120, "#FF7043", rx=16) + line(0, -84, 0, 24, "#FFFFFF", 4),
               transform=f"translate({CX + 60} {GROUND - 40}) rotate(8)")
    return b


def lm_sunset_bay():
    """A wide bay at sunset with a ship on the horizon."""
    b = circle(CX, GROUND - 60, 60, "#FF8A65", INK, 3)
    b += rect(CX - 220, GROUND - 60, 440, 60, "#4FC3F7", stroke="none")
    for y, w in ((GROUND - 48, 80), (GROUND - 34, 56), (GROUND - 20, 34)):
        b += line(CX - w, y, CX + w, y, "#FFAB91", 5)
    b += path(f"M{CX - 190},{GROUND - 64} L{CX - 120},{GROUND - 64} L{CX - 128},{GROUND - 56} L{CX - 182},{GROUND - 56} Z", INK)
    b += rect(CX - 170, GROUND - 80, 30, 16, INK, stroke="none")
    for x in (150, 200):  # palms on the promenade
        b += line(CX + x, GROUND, CX + x - 6, GROUND - 110, "#8D6E63", 8)
        for ang in (-160, -110, -60, -20):
            a = math.radians(ang)
            b += path(f"M{CX + x - 6},{GROUND - 110} q{24 * math.cos(a):.1f},-16 {48 * math.cos(a):.1f},{48 * math.sin(a) + 24:.1f}",
                      "none", "#43A047", 10)
    return b


def lm_thai_temple():
    """A temple hall with steep tiered roofs and upswept gable ends."""
    b = rect(CX - 150, GROUND - 20, 300, 20, "#FFFFFF")
    b += rect(CX - 110, GROUND - 90, 220, 70, "#FFF8E1")
    for x in range(-90, 91, 36):
        b += rect(CX + x - 6, GROUND - 86, 12, 66, "#FFCA28", width=2)
    for i, (w, h) in enumerate(((260, 60), (200, 56), (140, 52))):
        y = GROUND - 86 - i * 34
        b += poly([(CX - w / 2, y), (CX, y - h), (CX + w / 2, y)], "#E64A19" if i % 2 == 0 else "#43A047")
        b += path(f"M{CX + w / 2},{y} q14,-4 16,-24", "none", "#FFCA28", 5)
        b += path(f"M{CX - w / 2},{y} q-14,-4 -16,-24", "none", "#FFCA28", 5)
    b += path(f"M{CX},{GROUND - 206} q6,-14 0,-26", "none", "#FFCA28", 6)
    return b


def lm_lotus_temple():
    """A white temple of stone petals opening like a lotus, over pools."""
    b = rect(CX - 200, GROUND - 20, 400, 20, "#4FC3F7", stroke="none")
    b += rect(CX - 170, GROUND - 34, 340, 16, "#FFFFFF")
    for x, h, w in ((-120, 70, 60), (120, 70, 60), (-70, 110, 70), (70, 110, 70), (0, 150, 80)):
        b += path(f"M{CX + x - w / 2},{GROUND - 34} Q{CX + x - w / 2},{GROUND - 34 - h * 0.7} {CX + x},{GROUND - 34 - h} "
                  f"Q{CX + x + w / 2},{GROUND - 34 - h * 0.7} {CX + x + w / 2},{GROUND - 34} Z", "#FFFFFF")
    return b


def lm_saigon_cathedral():
    """A red-brick cathedral front with two square towers under tall grey spires."""
    brick, brick_d, spire = "#D9744F", "#A84A2E", "#78909C"
    b = circle(CX - 190, GROUND - 40, 34, GREENERY, INK, 4) + circle(CX + 190, GROUND - 40, 34, GREENERY, INK, 4)
    b += rect(CX - 70, GROUND - 140, 140, 140, brick)
    b += poly([(CX - 70, GROUND - 140), (CX, GROUND - 178), (CX + 70, GROUND - 140)], brick)
    b += circle(CX, GROUND - 112, 18, "#FFE082", INK, 3)
    for a in range(0, 180, 45):  # the rose window's spokes
        r = math.radians(a)
        b += line(CX - 18 * math.cos(r), GROUND - 112 - 18 * math.sin(r), CX + 18 * math.cos(r),
                  GROUND - 112 + 18 * math.sin(r), brick_d, 2)
    for x in (-40, 0, 40):  # three arched doors
        b += path(f"M{CX + x - 13},{GROUND} L{CX + x - 13},{GROUND - 40} Q{CX + x},{GROUND - 60} {CX + x + 13},{GROUND - 40} "
                  f"L{CX + x + 13},{GROUND} Z", "#6D4C41", INK, 3)
    for x in (-100, 100):
        b += rect(CX + x - 30, GROUND - 186, 60, 186, brick)
        for y in (GROUND - 160, GROUND - 110):
            b += path(f"M{CX + x - 10},{y + 30} L{CX + x - 10},{y + 8} Q{CX + x},{y - 4} {CX + x + 10},{y + 8} "
                      f"L{CX + x + 10},{y + 30} Z", "#5D4037", INK, 3)
        b += rect(CX + x - 34, GROUND - 194, 68, 10, brick_d, width=3)
        b += poly([(CX + x - 26, GROUND - 194), (CX + x, GROUND - 252), (CX + x + 26, GROUND - 194)], spire)
        b += line(CX + x, GROUND - 252, CX + x, GROUND - 268, INK, 3) + line(CX + x - 6, GROUND - 262, CX + x + 6, GROUND - 262, INK, 3)
    return group(b, transform=f"translate({CX} {GROUND}) scale(0.76) translate({-CX} {-GROUND})")


def lm_national_theatre():
    """A round theatre whose roof is shaped like a general's cap, by the lagoon, under a green-white-green flag."""
    b = rect(CX - 220, GROUND - 24, 440, 24, WATER, stroke="none")
    b += rect(CX - 150, GROUND - 96, 300, 72, "#ECEFF1", rx=30)
    for x in range(-120, 121, 30):
        b += line(CX + x, GROUND - 88, CX + x, GROUND - 32, "#90A4AE", 4)
    b += ellipse(CX, GROUND - 100, 176, 18, "#546E7A", INK, 4)  # the cap's brim
    b += path(f"M{CX - 120},{GROUND - 104} L{CX - 96},{GROUND - 168} Q{CX},{GROUND - 196} {CX + 96},{GROUND - 168} "
              f"L{CX + 120},{GROUND - 104} Z", "#FFFFFF")
    b += path(f"M{CX - 110},{GROUND - 126} Q{CX},{GROUND - 146} {CX + 110},{GROUND - 126}", "none", GOLD, 8)
    b += circle(CX, GROUND - 158, 12, GOLD, INK, 3)
    b += line(CX + 190, GROUND - 24, CX + 190, 110, INK, 4)  # the flag
    for i, c in enumerate(("#2E7D32", "#FFFFFF", "#2E7D32")):
        b += rect(CX + 192 + i * 18, 112, 18, 40, c, width=2)
    return b


def lm_mine_headframe():
    """A gold mine: the steel headframe over the shaft, a yellow mine dump and a cart of gold."""
    steel = "#607D8B"
    b = path(f"M{CX - 220},{GROUND} Q{CX - 160},{GROUND - 120} {CX - 60},{GROUND - 110} L{CX - 20},{GROUND} Z", "#FFE082")
    b += line(CX + 10, GROUND - 40, CX + 70, 84, steel, 12) + line(CX + 130, GROUND - 40, CX + 70, 84, steel, 12)
    b += line(CX + 150, GROUND - 40, CX + 86, 96, steel, 8)
    for y in (GROUND - 90, GROUND - 150):
        half = 60 - (GROUND - 40 - y) * 0.47
        b += line(CX + 70 - half, y, CX + 70 + half, y, steel, 6)
    b += circle(CX + 70, 84, 26, "#B0BEC5", INK, 4) + circle(CX + 70, 84, 6, INK, INK, 2)
    for a in range(0, 360, 60):
        r = math.radians(a)
        b += line(CX + 70, 84, CX + 70 + 22 * math.cos(r), 84 + 22 * math.sin(r), INK, 2)
    b += line(CX + 70, 110, CX + 70, GROUND - 40, INK, 3)  # the cable down the shaft
    b += rect(CX - 10, GROUND - 40, 170, 40, "#A1887F")  # the shaft house
    b += rect(CX + 56, GROUND - 30, 28, 30, "#5D4037", width=3)
    b += path(f"M{CX - 150},{GROUND - 40} L{CX - 70},{GROUND - 40} L{CX - 80},{GROUND - 12} L{CX - 140},{GROUND - 12} Z",
              "#8D6E63")  # the mine cart
    for x in (-134, -86):
        b += circle(CX + x, GROUND - 8, 9, "#455A64", INK, 3)
    for x, y in ((-132, -46), (-112, -50), (-92, -46), (-122, -56), (-102, -58)):
        b += circle(CX + x, GROUND + y, 10, GOLD, INK, 3)
    return b


def lm_nile_tower():
    """The Nile with a sailing boat under its slanted sail, palms on the bank and the tall lotus-topped tower."""
    b = rect(CX - 220, GROUND - 50, 440, 50, "#4FA3D9", stroke="none")
    b += line(CX - 190, GROUND - 30, CX - 110, GROUND - 30, "#FFFFFF", 3) + line(CX + 20, GROUND - 16, CX + 120, GROUND - 16, "#FFFFFF", 3)
    tower = "#D7B377"
    b += poly([(CX + 100, GROUND - 50), (CX + 110, 110), (CX + 130, 110), (CX + 140, GROUND - 50)], tower)
    for y in range(124, GROUND - 60, 16):  # the lattice
        b += line(CX + 108, y, CX + 132, y + 12, ROOF, 2, extra=' stroke-opacity="0.6"')
    b += path(f"M{CX + 98},110 Q{CX + 100},78 {CX + 120},70 Q{CX + 140},78 {CX + 142},110 Z", "#66BB6A")  # the lotus
    b += line(CX + 120, 70, CX + 120, 46, INK, 3)
    for x in (-200, -160, 190):  # palms
        b += path(f"M{CX + x},{GROUND - 50} Q{CX + x + 6},{GROUND - 100} {CX + x},{GROUND - 130}", "none", "#8D6E63", 8)
        for dx, dy in ((-30, 8), (30, 8), (-22, -14), (22, -14)):
            b += path(f"M{CX + x},{GROUND - 130} Q{CX + x + dx / 2},{GROUND - 146 + dy} {CX + x + dx},{GROUND - 124 + dy}",
                      "none", "#43A047", 6)
    b += path(f"M{CX - 110},{GROUND - 46} L{CX + 20},{GROUND - 46} L{CX - 4},{GROUND - 24} L{CX - 90},{GROUND - 24} Z",
              "#8D6E63")  # the boat
    b += line(CX - 40, GROUND - 46, CX - 40, GROUND - 150, INK, 4)
    b += line(CX - 100, GROUND - 60, CX + 10, GROUND - 190, INK, 4)  # the slanted yard
    b += poly([(CX - 96, GROUND - 62), (CX + 8, GROUND - 186), (CX - 34, GROUND - 56)], "#FFFFFF", INK, 3)
    return b


def lm_basilica_dome():
    """A great church: a columned front under a tall ribbed dome with its lantern, and an obelisk in the square."""
    stone, dome = "#F3E5C8", "#90A4AE"
    b = ""
    for side in (-1, 1):  # the colonnades reaching out round the square
        x0, x1 = CX + side * 160, CX + side * 290
        b += rect(min(x0, x1), GROUND - 70, 130, 60, stone)
        for x in range(min(x0, x1) + 12, max(x0, x1), 18):
            b += line(x, GROUND - 62, x, GROUND - 14, STONE_D, 4)
        b += rect(min(x0, x1) - 4, GROUND - 80, 138, 12, stone, width=3)
    b += rect(CX - 60, GROUND - 196, 120, 52, stone)  # the drum
    for x in range(-48, 49, 16):
        b += line(CX + x, GROUND - 190, CX + x, GROUND - 150, STONE_D, 3)
    b += path(f"M{CX - 68},{GROUND - 196} Q{CX - 68},{GROUND - 276} {CX},{GROUND - 282} Q{CX + 68},{GROUND - 276} "
              f"{CX + 68},{GROUND - 196} Z", dome)
    for x in (-34, 0, 34):  # the ribs
        b += path(f"M{CX + x},{GROUND - 198} Q{CX + x * 0.8},{GROUND - 256} {CX},{GROUND - 282}", "none", INK, 2)
    b += rect(CX - 9, GROUND - 302, 18, 22, stone, width=3)  # the lantern
    b += line(CX, GROUND - 302, CX, GROUND - 318, INK, 3) + line(CX - 6, GROUND - 312, CX + 6, GROUND - 312, INK, 3)
    b += rect(CX - 140, GROUND - 130, 280, 110, stone)  # the front
    b += rect(CX - 146, GROUND - 146, 292, 18, stone, width=3)
    for x in range(-126, 127, 36):
        b += rect(CX + x - 7, GROUND - 126, 14, 100, "#FFFFFF", width=2)
    for x in range(-130, 131, 26):  # the statues along the top
        b += circle(CX + x, GROUND - 154, 5, "#FFFFFF", INK, 2)
    b += rect(CX - 150, GROUND - 22, 300, 22, STONE_D, width=3)
    b += poly([(CX - 6, GROUND + 6), (CX - 3, GROUND - 60), (CX, GROUND - 68), (CX + 3, GROUND - 60), (CX + 6, GROUND + 6)],
              "#E0D6C8", INK, 2)
    return group(b, transform=f"translate({CX} {GROUND}) scale(0.64) translate({-CX} {-GROUND})")


def lm_steps_cathedral():
    """A white cathedral on a broad flight of steps: a green dome on a tall drum and four small green domes."""
    green, white = "#4DB6AC", "#FFFFFF"
    b = ""
    for i in range(4):  # the steps
        b += rect(CX - 200 + i * 16, GROUND - 12 - i * 12, 400 - i * 32, 12, "#CFD8DC", width=2)
    base = GROUND - 48
    b += rect(CX - 32, base - 130, 64, 50, white)  # the drum
    for x in (-16, 0, 16):
        b += rect(CX + x - 4, base - 122, 8, 34, "#B2DFDB", width=2)
    b += path(f"M{CX - 38},{base - 128} Q{CX - 38},{base - 166} {CX},{base - 170} Q{CX + 38},{base - 166} {CX + 38},{base - 128} Z", green)
    b += line(CX, base - 170, CX, base - 184, INK, 3)
    b += rect(CX - 120, base - 80, 240, 80, white)
    b += poly([(CX - 70, base - 80), (CX, base - 108), (CX + 70, base - 80)], white)
    for x in range(-60, 61, 24):
        b += rect(CX + x - 6, base - 74, 12, 74, "#ECEFF1", width=2)
    for x in (-100, 100):
        b += rect(CX + x - 14, base - 108, 28, 28, white, width=3)
        b += path(f"M{CX + x - 16},{base - 108} Q{CX + x},{base - 134} {CX + x + 16},{base - 108} Z", green, INK, 3)
    return b


def lm_totem_poles():
    """Two carved totem poles in a park by the water, snowy mountains behind."""
    b = poly([(CX - 220, GROUND - 30), (CX - 110, 130), (CX, GROUND - 30)], "#7986CB")
    b += poly([(CX - 40, GROUND - 30), (CX + 100, 110), (CX + 230, GROUND - 30)], "#5C6BC0")
    b += poly([(CX + 100, 110), (CX + 124, 134), (CX + 100, 130), (CX + 80, 136)], "#FFFFFF", INK, 3)
    b += rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    colours = ("#E53935", "#26A69A", "#FFCA28", INK)
    for x, top in ((-50, 96), (60, 126)):
        h = GROUND - top
        b += rect(CX + x - 22, top, 44, h, "#A1887F")
        for k, y in enumerate(range(top + 10, GROUND - 20, 44)):  # faces stacked up the pole
            c = colours[(k + (x > 0)) % 3]
            b += rect(CX + x - 20, y, 40, 36, c, rx=8, width=3)
            b += circle(CX + x - 9, y + 12, 5, "#FFFFFF", INK, 2) + circle(CX + x + 9, y + 12, 5, "#FFFFFF", INK, 2)
            b += rect(CX + x - 10, y + 24, 20, 6, INK, stroke="none")
        b += path(f"M{CX + x - 22},{top + 6} L{CX + x - 62},{top - 14} L{CX + x - 22},{top + 22} Z", "#E53935", INK, 3)  # wings
        b += path(f"M{CX + x + 22},{top + 6} L{CX + x + 62},{top - 14} L{CX + x + 22},{top + 22} Z", "#E53935", INK, 3)
    return b


def lm_bungee_bridge():
    """A jumper on a cord under a bridge across a turquoise river gorge, mountains behind."""
    b = poly([(CX - 230, GROUND - 60), (CX - 120, 110), (CX + 10, GROUND - 60)], "#90A4AE")
    b += poly([(CX - 40, GROUND - 60), (CX + 110, 96), (CX + 240, GROUND - 60)], "#78909C")
    b += poly([(CX + 110, 96), (CX + 136, 124), (CX + 110, 120), (CX + 88, 126)], "#FFFFFF", INK, 3)
    b += rect(CX - 120, GROUND - 30, 240, 30, "#26C6DA", stroke="none")
    b += path(f"M{CX - 240},{GROUND} L{CX - 240},{GROUND - 120} L{CX - 120},{GROUND - 120} L{CX - 100},{GROUND} Z", "#8D6E63")
    b += path(f"M{CX + 240},{GROUND} L{CX + 240},{GROUND - 120} L{CX + 120},{GROUND - 120} L{CX + 100},{GROUND} Z", "#8D6E63")
    b += rect(CX - 240, GROUND - 130, 120, 12, GREENERY, width=3) + rect(CX + 120, GROUND - 130, 120, 12, GREENERY, width=3)
    b += rect(CX - 130, GROUND - 132, 260, 12, "#B0BEC5", width=3)  # the bridge deck
    for x in range(-120, 121, 20):
        b += line(CX + x, GROUND - 132, CX + x, GROUND - 146, INK, 2)
    b += line(CX - 130, GROUND - 146, CX + 130, GROUND - 146, INK, 3)
    b += line(CX + 20, GROUND - 120, CX + 20, GROUND - 70, INK, 2)  # the cord and the jumper, head down
    b += rect(CX + 12, GROUND - 72, 16, 26, "#FF7043", rx=6, width=3)
    b += circle(CX + 20, GROUND - 38, 9, "#FFCC80", INK, 3)
    b += line(CX + 12, GROUND - 62, CX + 2, GROUND - 44, INK, 3) + line(CX + 28, GROUND - 62, CX + 38, GROUND - 44, INK, 3)
    return b


def lm_sky_tower():
    """A slender tower with a pod and a spire, a green volcanic cone with its crater, and a sailing boat."""
    b = rect(CX - 220, GROUND - 30, 440, 30, WATER, stroke="none")
    b += path(f"M{CX - 220},{GROUND - 30} L{CX - 170},{GROUND - 110} L{CX - 110},{GROUND - 110} L{CX - 50},{GROUND - 30} Z",
              "#7CB342")
    b += ellipse(CX - 140, GROUND - 110, 30, 8, "#558B2F", INK, 3)  # the crater
    for x, h in ((-30, 60), (50, 80), (90, 50)):
        b += rect(CX + x - 18, GROUND - 30 - h, 36, h, "#B3E5FC")
    b += rect(CX + 10, 120, 20, GROUND - 150, "#ECEFF1")
    b += path(f"M{CX - 14},118 Q{CX + 20},92 {CX + 54},118 L{CX + 44},136 L{CX - 4},136 Z", "#CFD8DC")
    b += rect(CX - 10, 110, 60, 8, "#90CAF9", width=3)
    b += line(CX + 20, 110, CX + 20, 40, INK, 4)
    b += path(f"M{CX + 120},{GROUND - 30} L{CX + 200},{GROUND - 30} L{CX + 188},{GROUND - 16} L{CX + 132},{GROUND - 16} Z", "#FFFFFF")
    b += poly([(CX + 162, GROUND - 32), (CX + 162, GROUND - 100), (CX + 196, GROUND - 34)], "#FFCA28", INK, 3)
    return b


def lm_madrasa():
    """A blue-tiled school of Central Asia: a tall portal with a pointed arch between two towers, ribbed domes on its wings."""
    tile, sand = "#29B6F6", "#FFE0B2"
    b = rect(CX - 170, GROUND - 90, 340, 90, sand)
    for x in range(-150, 151, 50):
        b += path(f"M{CX + x - 12},{GROUND - 20} L{CX + x - 12},{GROUND - 56} Q{CX + x},{GROUND - 74} {CX + x + 12},{GROUND - 56} "
                  f"L{CX + x + 12},{GROUND - 20} Z", "#0288D1", INK, 3)
    for dx in (-130, 130):  # ribbed domes over the two wings
        b += rect(CX + dx - 30, GROUND - 110, 60, 22, sand, width=3)
        b += path(f"M{CX + dx - 34},{GROUND - 110} Q{CX + dx - 34},{GROUND - 158} {CX + dx},{GROUND - 162} "
                  f"Q{CX + dx + 34},{GROUND - 158} {CX + dx + 34},{GROUND - 110} Z", tile)
        for x in (-16, 0, 16):
            b += path(f"M{CX + dx + x},{GROUND - 112} Q{CX + dx + x * 0.8},{GROUND - 146} {CX + dx},{GROUND - 162}", "none", INK, 2)
    b += rect(CX - 80, GROUND - 196, 160, 196, sand)  # the portal
    b += rect(CX - 70, GROUND - 186, 140, 14, tile, width=3)
    b += path(f"M{CX - 46},{GROUND} L{CX - 46},{GROUND - 110} Q{CX},{GROUND - 172} {CX + 46},{GROUND - 110} L{CX + 46},{GROUND} Z",
              "#0277BD")
    b += path(f"M{CX - 30},{GROUND} L{CX - 30},{GROUND - 90} Q{CX},{GROUND - 136} {CX + 30},{GROUND - 90} L{CX + 30},{GROUND} Z",
              "#B3E5FC", INK, 3)
    for x in (-100, 100):
        b += rect(CX + x - 14, GROUND - 200, 28, 200, tile)
        b += rect(CX + x - 18, GROUND - 210, 36, 12, sand, width=3)
        for y in range(GROUND - 180, GROUND - 10, 30):
            b += line(CX + x - 14, y, CX + x + 14, y + 10, "#FFFFFF", 3)
    return b


def lm_tokyo_tower():
    """A red-and-white lattice tower: white bands, a big and a small observation deck, a tall antenna."""
    red, white = "#E53935", "#FFFFFF"
    b = ""
    bands = [(GROUND, GROUND - 40, red), (GROUND - 40, GROUND - 60, white), (GROUND - 60, GROUND - 120, red),
             (GROUND - 120, GROUND - 134, white), (GROUND - 134, 96, red), (96, 84, white)]
    for bottom, top, c in bands:  # the tower in stripes, narrowing upwards
        hb, ht = 16 + (bottom - 84) * 0.46, 16 + (top - 84) * 0.46
        b += poly([(CX - hb, bottom), (CX - ht, top), (CX + ht, top), (CX + hb, bottom)], c, INK, 3)
    b += path(f"M{CX - 40},{GROUND} Q{CX},{GROUND - 60} {CX + 40},{GROUND} Z", "#B3E5FC", INK, 3)  # the arch between the legs
    b += rect(CX - 46, GROUND - 132, 92, 20, "#B0BEC5", rx=4)  # the main deck
    b += rect(CX - 22, 96, 44, 12, "#B0BEC5", rx=3, width=3)  # the top deck
    b += rect(CX - 4, 40, 8, 44, white, width=3)
    b += line(CX, 40, CX, 28, INK, 3)
    for y in range(GROUND - 150, 100, -16):
        half = 16 + (y - 84) * 0.46
        b += line(CX - half + 4, y, CX + half - 4, y - 12, INK, 2, extra=' stroke-opacity="0.4"')
    return b


def lm_blossom_stream():
    """Cherry trees in bloom along a stream, with a small red arched bridge: the spring streets of a naval town."""
    b = path(f"M{CX - 220},{GROUND - 36} Q{CX},{GROUND - 56} {CX + 220},{GROUND - 36} L{CX + 220},{GROUND - 6} "
             f"Q{CX},{GROUND - 20} {CX - 220},{GROUND - 6} Z", WATER)
    b += path(f"M{CX - 60},{GROUND - 24} Q{CX},{GROUND - 90} {CX + 60},{GROUND - 24}", "none", "#E53935", 10)
    b += path(f"M{CX - 60},{GROUND - 24} Q{CX},{GROUND - 90} {CX + 60},{GROUND - 24}", "none", INK, 2)
    for x, y, r in ((-170, -150, 46), (-100, -170, 50), (100, -170, 50), (170, -150, 46)):
        b += rect(CX + x - 7, GROUND + y + r - 10, 14, -y - r - 30, "#6D4C41", width=3)
        b += circle(CX + x, GROUND + y, r, "#F8BBD0", INK, 4)
        for dx, dy in ((-18, -10), (14, -18), (6, 16), (-14, 18), (22, 6)):
            b += circle(CX + x + dx, GROUND + y + dy, 6, "#F48FB1", "none")
    for x, y in ((-40, -160), (30, -130), (-10, -100), (60, -190)):  # falling petals
        b += ellipse(CX + x, GROUND + y, 6, 4, "#F48FB1", INK, 2)
    return b


def lm_beach_parasols():
    """A long sandy beach with striped parasols, and a suspension bridge far across the bay."""
    b = rect(CX - 220, GROUND - 120, 440, 70, WATER, stroke="none")
    for tx in (CX - 40, CX + 90):  # the bridge in the distance
        b += rect(tx - 5, GROUND - 170, 10, 70, "#B0BEC5", width=3)
    b += path(f"M{CX - 150},{GROUND - 112} Q{CX - 90},{GROUND - 120} {CX - 40},{GROUND - 168} Q{CX + 25},{GROUND - 110} "
              f"{CX + 90},{GROUND - 168} Q{CX + 140},{GROUND - 120} {CX + 200},{GROUND - 112}", "none", INK, 3)
    b += rect(CX - 160, GROUND - 116, 370, 8, "#B0BEC5", width=3)
    b += path(f"M{CX - 220},{GROUND - 50} Q{CX},{GROUND - 64} {CX + 220},{GROUND - 50} L{CX + 220},{GROUND} L{CX - 220},{GROUND} Z",
              "#FFE082")
    for x, c in ((-150, "#E53935"), (-60, "#1E88E5"), (30, "#FDD835"), (120, "#43A047")):
        b += line(CX + x, GROUND - 10, CX + x, GROUND - 74, INK, 4)
        b += path(f"M{CX + x - 40},{GROUND - 70} Q{CX + x},{GROUND - 112} {CX + x + 40},{GROUND - 70} Z", c)
        b += path(f"M{CX + x - 14},{GROUND - 72} Q{CX + x},{GROUND - 108} {CX + x + 14},{GROUND - 72} Z", "#FFFFFF", INK, 2)
    return b


def lm_chain_bridge():
    """A chain bridge on two heavy stone towers, each pierced by a round arch, over a wide river."""
    stone = "#D7CCC8"
    b = rect(CX - 220, GROUND - 40, 440, 40, WATER, stroke="none")
    b += rect(CX - 224, GROUND - 70, 448, 16, "#A1887F", rx=3)
    for tx in (CX - 100, CX + 100):
        b += rect(tx - 36, GROUND - 176, 72, 146, stone)
        b += path(f"M{tx - 18},{GROUND - 54} L{tx - 18},{GROUND - 110} Q{tx},{GROUND - 136} {tx + 18},{GROUND - 110} "
                  f"L{tx + 18},{GROUND - 54} Z", "#B3E5FC", INK, 3)
        b += rect(tx - 42, GROUND - 188, 84, 14, STONE_D, width=3)
    b += path(f"M{CX - 220},{GROUND - 74} Q{CX - 160},{GROUND - 100} {CX - 136},{GROUND - 166} "
              f"M{CX - 64},{GROUND - 166} Q{CX},{GROUND - 40} {CX + 64},{GROUND - 166} "
              f"M{CX + 136},{GROUND - 166} Q{CX + 160},{GROUND - 100} {CX + 220},{GROUND - 74}", "none", INK, 6)
    b += path(f"M{CX - 64},{GROUND - 166} Q{CX},{GROUND - 40} {CX + 64},{GROUND - 166}", "none", "#8D6E63", 2,
              extra=' stroke-dasharray="5 5"')
    for x in range(-50, 51, 20):
        y = GROUND - 166 + 126 * (1 - (x / 64) ** 2) * 0.5 + 0.0
        b += line(CX + x, y, CX + x, GROUND - 70, INK, 2)
    for tx in (CX - 100, CX + 100):
        b += circle(tx - 42, GROUND - 76, 8, "#FFCA28", INK, 2) + circle(tx + 42, GROUND - 76, 8, "#FFCA28", INK, 2)
    return b


def lm_olympic_tower():
    """A round stadium under a great leaning tower that holds its roof."""
    b = ellipse(CX - 20, GROUND - 40, 190, 44, "#ECEFF1", INK, 4)
    b += ellipse(CX - 20, GROUND - 52, 150, 24, "#B0BEC5", INK, 3)
    for x in range(-180, 141, 40):
        b += line(CX + x, GROUND - 30, CX + x + 6, GROUND - 2, "#90A4AE", 4)
    b += path(f"M{CX + 120},{GROUND - 40} L{CX + 160},{GROUND - 40} L{CX + 40},{GROUND - 220} L{CX + 10},{GROUND - 214} Z",
              "#E0E0E0")  # the leaning tower
    for k in range(1, 6):
        t = k / 6
        x1, y1 = CX + 120 + (10 - 120) * t, GROUND - 40 + (-214 + 40) * t
        x2, y2 = CX + 160 + (40 - 160) * t, GROUND - 40 + (-220 + 40) * t
        b += line(x1, y1, x2, y2, "#90A4AE", 3)
    b += rect(CX - 10, GROUND - 236, 56, 24, "#90CAF9", rx=4, width=3)
    for x in (-120, -70, -20, 30):  # the cables holding the roof
        b += line(CX + 26, GROUND - 200, CX + x, GROUND - 62, INK, 2)
    return b


def lm_andes_city():
    """A row of snowy Andes peaks over a city with one very tall glass tower."""
    b = ""
    for x, top, c in ((-150, 110, "#8E9CC8"), (-40, 80, "#7986CB"), (80, 100, "#8E9CC8"), (180, 124, "#7986CB")):
        b += poly([(CX + x - 120, GROUND - 60), (CX + x, top), (CX + x + 120, GROUND - 60)], c)
        b += poly([(CX + x, top), (CX + x + 26, top + 30), (CX + x + 8, top + 24), (CX + x - 10, top + 32), (CX + x - 26, top + 30)],
                  "#FFFFFF", INK, 3)
    b += rect(CX - 220, GROUND - 60, 440, 60, "#C5E1A5", stroke="none")
    for x, h in ((-180, 50), (-140, 70), (-96, 40), (-50, 60), (60, 56), (104, 80), (150, 44), (190, 64)):
        b += rect(CX + x - 18, GROUND - h, 36, h, "#FFE0B2")
        for y in range(GROUND - h + 10, GROUND - 8, 16):
            b += rect(CX + x - 10, y, 20, 6, "#90CAF9", width=2)
    b += poly([(CX - 2, GROUND), (CX - 2, GROUND - 190), (CX + 16, GROUND - 204), (CX + 34, GROUND - 190), (CX + 34, GROUND)],
              "#4FC3F7")  # the tall glass tower
    for y in range(GROUND - 180, GROUND - 8, 18):
        b += line(CX + 2, y, CX + 30, y, "#FFFFFF", 2)
    return b


def lm_emblem():
    """For a place without a simple landmark: a compass rose over a map pin."""
    b = circle(CX, 166, 92, "#FFFFFF", INK, 5)
    b += circle(CX, 166, 76, "none", "#90A4AE", 3)
    for a, c in ((0, "#E53935"), (90, "#546E7A"), (180, "#546E7A"), (270, "#546E7A")):
        b += group(poly([(0, -70), (14, 0), (0, 12), (-14, 0)], c, INK, 3), transform=f"translate({CX} 166) rotate({a})")
    b += circle(CX, 166, 8, GOLD, INK, 3)
    b += text(CX, 90, "N", 18, fill="#E53935")
    return b


LANDMARK_DRAWINGS = {
    "eiffel": lm_eiffel, "tokyo_tower": lm_tokyo_tower, "namsan": lm_namsan,
    "pagoda": lm_pagoda, "palace": lm_palace, "hanok": lm_hanok, "thatched": lambda: lm_hanok(thatched=True),
    "bridge": lm_bridge, "mountain": lm_mountain,
    "hills": lambda: lm_mountain(snow=False),
    "stone_pillars": lambda: lm_mountain(snow=False, pillars=True),
    "fuji": lm_fuji, "island": lm_volcano_island, "pyramid": lm_pyramid, "beach": lm_beach,
    "clock": lm_clock_tower, "skyline": lm_skyline, "spire": lambda: lm_skyline(tall_spire=True),
    "onion": lm_onion_domes, "dome": lm_dome_minarets,
    "opera": lm_opera, "colosseum": lm_colosseum,
    "temple": lm_greek_temple, "acropolis": lambda: lm_greek_temple(hill=True), "windmill": lm_windmill,
    "castle": lm_castle, "gate": lm_fortress_gate, "wall": lm_great_wall, "torii": lm_torii,
    "lighthouse": lm_lighthouse, "observatory": lm_cheomseongdae,
    "leaning": lm_leaning_tower, "christ": lm_christ, "tree": lm_big_tree,
    "fields": lm_rice_fields, "waterfall": lm_waterfall,
    "falls_wide": lambda: lm_waterfall(wide=True), "moai": lm_moai, "twin": lm_twin_towers,
    "towers": lm_temple_towers, "sail": lm_sails_boat, "ger": lm_ger, "stupa": lm_stupa,
    "stupa_hill": lambda: lm_stupa(gold=False, hill=True), "desert": lm_desert_palms, "marina": lm_marina_towers,
    "japan_castle": lm_japan_castle, "pearl": lm_pearl_tower, "heaven": lm_temple_of_heaven,
    "lake": lm_lake_hills, "hand": lm_hand_in_sea, "mounds": lm_grass_mounds, "hangul": lm_hangul_book,
    "expo_tower": lm_expo_tower, "whale": lm_whale, "apple": lm_apple, "airport": lm_airport,
    "equator": lm_equator_monument, "car": lm_classic_car, "mountain_church": lm_mountain_church,
    "church": lm_church_towers,
    "congress": lm_congress, "obelisk": lm_obelisk, "step_pyramid": lm_step_pyramid, "maple": lm_maple_hill,
    "needle": lm_needle_tower, "film": lm_film, "capitol": lm_capitol,
    "row_houses": lm_row_houses,
    "row_houses_white": lambda: lm_row_houses(("#FFFFFF",) * 5, doors="#1E88E5", water=False),
    "baobab": lm_baobab, "arch": lm_arch, "arch_star": lambda: lm_arch(star_on_top=True), "jungle": lm_jungle_river,
    "coffee": lm_coffee, "minaret": lm_minaret, "minaret_sea": lambda: lm_minaret(sea=True), "savannah": lm_savannah,
    "kilimanjaro": lambda: lm_savannah(snow_mountain=True), "table": lm_table_mountain, "cable_car": lm_cable_car,
    "swan": lm_swan, "mast": lm_parliament_mast, "tram": lm_tram,
    "tram_green": lambda: lm_tram("#66BB6A", "#FFCA28", hill=False), "uluru": lm_uluru, "petra": lm_rock_temple,
    "machu": lm_machu_picchu, "tortoise": lm_tortoise, "canyon": lm_canyon, "stonehenge": lm_stonehenge,
    "liberty": lm_liberty, "brandenburg": lm_brandenburg, "atomium": lm_atomium, "music": lm_music,
    "gondola": lm_gondola, "spires": lm_spires, "viking": lm_viking_ship, "stone_bridge": lm_stone_arch_bridge,
    "palace_es": lm_palace_facade, "bean": lm_bean, "masp": lm_masp, "gateway": lm_gateway_arch,
    "sunrise": lm_sunrise_pavilion, "surf": lm_surf_beach, "sunset": lm_sunset_bay, "thai": lm_thai_temple,
    "lotus": lm_lotus_temple, "prayer_flags": lambda: lm_mountain(flags=True),
    "saigon_cathedral": lm_saigon_cathedral, "national_theatre": lm_national_theatre, "mine": lm_mine_headframe,
    "nile_tower": lm_nile_tower, "basilica": lm_basilica_dome, "steps_cathedral": lm_steps_cathedral,
    "totems": lm_totem_poles, "bungee": lm_bungee_bridge, "sky_tower": lm_sky_tower,
    "madrasa": lm_madrasa, "blossom_stream": lm_blossom_stream, "beach_parasols": lm_beach_parasols,
    "chain_bridge": lm_chain_bridge, "olympic_tower": lm_olympic_tower, "andes_city": lm_andes_city,
    "emblem": lm_emblem,
}

# Place name -> landmark drawing. Names are the estate tables' names exactly.
LANDMARKS = {
    # Korea
    "공주": "mounds",  # the royal tombs of Baekje
    "안동": "thatched",  # the thatched houses of Hahoe village
    "춘천": "lake",  # the lake city
    "강릉": "sunrise",  # sunrise over the East Sea from a pavilion
    "전주": "hanok",  # the hanok village
    "경주": "observatory",  # Cheomseongdae
    "여수": "lighthouse",  # Odongdo lighthouse
    "포항": "hand",  # the hand sculpture in the sea at Homigot
    "청주": "tree",  # the plane-tree avenue
    "창원": "blossom_stream",  # the cherry blossoms along Jinhae's stream
    "수원": "gate",  # Hwaseong fortress
    "세종": "hangul",  # named after the king who made the Korean alphabet
    "제주": "island",  # Hallasan and the stone grandfather
    "광주": "stone_pillars",  # Mudeungsan and its columnar rocks
    "대전": "expo_tower",  # the Expo tower of the science city
    "울산": "whale",  # the whale town of Jangsaengpo
    "대구": "apple",  # apples
    "인천": "airport",  # the international airport
    "부산": "beach_parasols",  # Haeundae beach, Gwangan bridge across the bay
    "서울": "namsan",  # N Seoul Tower on Namsan
    # Asia
    "울란바토르": "ger",
    "비엔티안": "stupa",  # Pha That Luang
    "프놈펜": "stupa_hill",  # Wat Phnom
    "카트만두": "prayer_flags",  # the Himalaya and prayer flags
    "타슈켄트": "madrasa",  # a blue-tiled madrasa
    "하노이": "fields",
    "호찌민": "saigon_cathedral",  # the red-brick cathedral of Saigon
    "마닐라": "sunset",  # the sunset over Manila Bay
    "쿠알라룸푸르": "twin",
    "방콕": "thai",
    "뭄바이": "gateway",  # the Gateway of India
    "뉴델리": "lotus",  # the Lotus Temple
    "리야드": "desert",
    "두바이": "spire",
    "싱가포르": "marina",
    "교토": "torii",
    "오사카": "japan_castle",
    "상하이": "pearl",
    "베이징": "heaven",
    "도쿄": "tokyo_tower",
    # Europe
    "헬싱키": "steps_cathedral",  # the cathedral over Senate Square
    "오슬로": "viking",
    "코펜하겐": "row_houses",  # Nyhavn
    "스톡홀름": "sail",
    "더블린": "stone_bridge",
    "프라하": "castle",
    "부다페스트": "chain_bridge",  # the Chain Bridge
    "빈": "music",
    "아테네": "acropolis",
    "리스본": "tram",
    "암스테르담": "windmill",
    "브뤼셀": "atomium",
    "베를린": "brandenburg",
    "마드리드": "palace_es",  # the royal palace
    "모스크바": "onion",
    "바르셀로나": "spires",
    "베네치아": "gondola",
    "로마": "basilica",  # St Peter's dome and the obelisk in its square
    "파리": "arch",  # Arc de Triomphe
    "런던": "clock",
    # Americas
    "키토": "equator",
    "아바나": "car",
    "보고타": "mountain_church",  # Monserrate
    "리마": "church",
    "산티아고": "andes_city",  # the Andes over the city
    "브라질리아": "congress",
    "부에노스아이레스": "obelisk",
    "상파울루": "masp",  # the art museum on its red frames
    "리우데자네이루": "christ",
    "멕시코시티": "step_pyramid",
    "오타와": "maple",
    "몬트리올": "olympic_tower",  # the leaning tower of the 1976 Olympic stadium
    "토론토": "needle",
    "밴쿠버": "totems",  # the totem poles of Stanley Park
    "시카고": "bean",  # the Cloud Gate sculpture
    "호놀룰루": "surf",  # surfing at Waikiki under Diamond Head
    "로스앤젤레스": "film",
    "샌프란시스코": "bridge",
    "워싱턴 D.C.": "capitol",
    "뉴욕": "skyline",
    # Africa and Oceania
    "튀니스": "row_houses_white",  # white and blue Sidi Bou Said
    "다카르": "baobab",
    "아크라": "arch_star",  # the Independence Arch
    "킨샤사": "jungle",  # the Congo river
    "아디스아바바": "coffee",
    "마라케시": "minaret",
    "카사블랑카": "minaret_sea",
    "라고스": "national_theatre",  # the cap-shaped National Theatre
    "나이로비": "savannah",
    "요하네스버그": "mine",  # the city of gold
    "케이프타운": "table",
    "카이로": "nile_tower",  # the Nile, a felucca and the Cairo Tower
    "수바": "beach",
    "웰링턴": "cable_car",
    "오클랜드": "sky_tower",  # the Sky Tower and a volcanic cone
    "퀸스타운": "bungee",  # bungee jumping from the Kawarau bridge
    "퍼스": "swan",
    "캔버라": "mast",
    "멜버른": "tram_green",
    "시드니": "opera",
    # World landmarks
    "울루루": "uluru",
    "이스터섬": "moai",
    "페트라": "petra",
    "앙코르와트": "towers",
    "마추픽추": "machu",
    "킬리만자로산": "kilimanjaro",
    "빅토리아폭포": "waterfall",
    "갈라파고스제도": "tortoise",
    "나이아가라폭포": "falls_wide",
    "그랜드캐니언": "canyon",
    "타지마할": "dome",
    "만리장성": "wall",
    "스톤헨지": "stonehenge",
    "파르테논 신전": "temple",
    "피사의 사탑": "leaning",
    "콜로세움": "colosseum",
    "자유의 여신상": "liberty",
    "기자 피라미드": "pyramid",
    "에베레스트산": "mountain",
    "에펠탑": "eiffel",
}


def look_alikes(kinds):
    """Groups of estate names (each group sorted) whose landmark drawings are the same, or the same
    once the colours are set aside: one drawing recoloured is still one picture to a pupil, who then
    cannot tell the two postcards apart by what they show. `kinds` maps estate names to kinds of
    LANDMARK_DRAWINGS; the emblem, the warned stand-in for a place without a landmark, is left out."""
    by_shape = {}
    for name, kind in kinds.items():
        if kind == "emblem":
            continue
        shape = re.sub(r"#[0-9A-Fa-f]{3,8}\b", "#", LANDMARK_DRAWINGS[kind]())
        by_shape.setdefault(shape, []).append(name)
    return sorted(sorted(names) for names in by_shape.values() if len(names) > 1)


def sky_for(kind):
    if kind in ("beach", "island", "opera", "sail", "lighthouse", "torii", "moai", "sky_tower"):
        return "#81D4FA", "#E1F5FE"
    if kind in ("pyramid", "dome", "towers"):
        return "#FFCC80", "#FFF3E0"
    if kind in ("mountain", "fuji", "wall", "waterfall", "tree", "fields"):
        return "#90CAF9", "#E3F2FD"
    return "#B3E5FC", "#FFF8E1"


def postcard(name, band_key, kind):
    b = BANDS[band_key]
    pat_def, pat_url = band_pattern(band_key)
    top, bottom = sky_for(kind)
    defs = pat_def + linear("sky", top, bottom)
    body = ""
    # Frame in the band colour with the band's pattern over it.
    body += rect(2, 2, 508, 380, b["color"], rx=22, width=4)
    body += rect(2, 2, 508, 380, pat_url, rx=22, stroke="none")
    # The picture: sky, ground, landmark.
    body += rect(20, 20, 472, 260, "url(#sky)", rx=12, width=4)
    body += '<clipPath id="pic"><rect x="22" y="22" width="468" height="256" rx="10"/></clipPath>\n'
    scene = rect(0, GROUND, 512, 40, "#C5E1A5", stroke="none")
    scene += ellipse(110, 70, 34, 12, "#FFFFFF", "none", extra=' fill-opacity="0.8"')
    scene += ellipse(400, 130, 28, 10, "#FFFFFF", "none", extra=' fill-opacity="0.8"')
    scene += LANDMARK_DRAWINGS[kind]()
    body += group(scene, extra=' clip-path="url(#pic)"')
    body += rect(20, 20, 472, 260, "none", rx=12, width=4)
    # Rank tag: symbol and band name.
    tag_w = 116
    body += rect(30, 30, tag_w, 44, b["color"], rx=22, stroke="#FFFFFF", width=4)
    body += band_symbol(b["symbol"], 54, 52, 13, "#FFFFFF", INK, 2)
    body += text(100, 63, b["name"], 28, fill="#FFFFFF")
    # Postage stamp with the band symbol.
    body += rect(416, 30, 64, 76, "#FFFFFF", rx=2, stroke=INK, width=2, extra=' stroke-dasharray="4 4"')
    body += rect(424, 38, 48, 60, b["light"], stroke=b["color"], width=3)
    body += band_symbol(b["symbol"], 448, 68, 16, b["color"], INK, 2)
    # Name plate.
    body += rect(20, 290, 472, 76, "#FFFFFF", rx=14, width=4)
    size = fit(name, 60, 440)
    body += text(256, 328 + size * 0.36, name, size, fill=INK)
    return svg(512, 384, body, defs)


# ---------------------------------------------------------------------------------------------
# Estate tables


def read_estates():
    """(name, rank) of every estate of every stage table, in board order; [] for a missing table."""
    estates = []
    for stage in STAGES:
        table = BOARD_DIR / f"Stage{stage}.tsv"
        if not table.exists():
            print(f"make_pictures: {table.relative_to(REPO)} is missing; its postcards are skipped", file=sys.stderr)
            continue
        lines = table.read_text(encoding="utf-8").splitlines()
        if not lines:
            print(f"make_pictures: {table.relative_to(REPO)} is empty", file=sys.stderr)
            continue
        header = lines[0].split("\t")
        try:
            col_name, col_rank = header.index("Name"), header.index("Rank")
        except ValueError:
            sys.exit(f"make_pictures: {table.relative_to(REPO)} has no Name or Rank column")
        for number, row in enumerate(lines[1:], start=2):
            if not row.strip():
                continue
            cells = row.split("\t")
            if len(cells) <= max(col_name, col_rank) or cells[col_rank] not in BANDS:
                sys.exit(f"make_pictures: {table.relative_to(REPO)} line {number}: no name or an unknown rank")
            estates.append((cells[col_name], cells[col_rank]))
    return estates


def image_name(estate_name):
    return estate_name.replace(".", "")


# ---------------------------------------------------------------------------------------------
# Output


def pictures():
    """(resource path without extension, width, height, SVG text) of every picture."""
    out = []
    for k in range(8):
        out.append((f"UI/Chance/Card{k}", 600, 400, card_page(k)))
    out.append(("UI/Quiz/Correct", 400, 400, correct_mark()))
    out.append(("UI/Quiz/Wrong", 400, 400, wrong_mark()))
    for n in range(1, 5):
        out.append((f"UI/Rank/Rank{n}", 128, 128, rank_badge(n)))
    for p in range(4):
        out.append((f"UI/Player/Face{p + 1}", 128, 128, face(p, sad=False)))
        out.append((f"UI/Player/Sad{p + 1}", 128, 128, face(p, sad=True)))
    out.append(("UI/Player/Finger", 128, 128, finger()))
    out.append(("UI/Player/GameOver", 256, 128, game_over()))
    out.append(("UI/Turn/MyTurn", 800, 200, my_turn()))
    out.append(("UI/Turn/OtherTurn", 800, 200, other_turn()))
    out.append(("UI/Turn/Double", 800, 200, double_turn()))
    for level, name in ((1, "Villa"), (2, "Building"), (3, "Hotel")):
        out.append((f"UI/RealEstate/{name}", 128, 128, building_level(level)))
    out.append(("UI/Event/Saving", 400, 300, saving_page()))
    out.append(("UI/Event/Recept", 400, 300, recept_page()))
    out.append(("UI/Event/Travel", 400, 300, travel_page()))
    out.append(("UI/Vacation/Vacation", 400, 300, vacation_page()))
    out.append(("UI/Common/Panel", 96, 96, panel()))
    out.append(("UI/Common/PanelHeader", 96, 64, panel_header()))
    out.append(("UI/Common/Button", 96, 64, button("#FFFFFF", "#B0BEC5")))
    out.append(("UI/Common/ButtonPrimary", 96, 64, button("#43A047", "#1B5E20")))
    out.append(("UI/Common/ButtonDanger", 96, 64, button("#E53935", "#8E1B1B")))
    out.append(("UI/Common/ButtonDisabled", 96, 64, button("#BDBDBD", "#BDBDBD", raised=False)))
    out.append(("UI/Common/Close", 64, 64, close_icon()))
    out.append(("UI/Common/Pause", 64, 64, pause_icon()))
    out.append(("UI/Common/Dice", 128, 128, dice_icon()))
    out.append(("UI/Common/Coin", 64, 64, coin_icon()))
    out.append(("UI/Common/Star", 64, 64, star_icon()))

    seen = {}
    kinds = {}
    for name, rank in read_estates():
        file_name = image_name(name)
        if not file_name or "/" in file_name or file_name.startswith("."):
            sys.exit(f"make_pictures: estate name {name!r} cannot name a picture")
        if file_name in seen:
            if seen[file_name] != rank:
                print(f"make_pictures: {name} appears with ranks {seen[file_name]} and {rank}; "
                      f"the postcard shows {seen[file_name]}", file=sys.stderr)
            continue
        seen[file_name] = rank
        kind = LANDMARKS.get(name)
        if kind is None:
            print(f"make_pictures: no landmark for {name}; drawing the emblem", file=sys.stderr)
            kind = "emblem"
        kinds[name] = kind
        out.append((f"NodeImgs/{file_name}", 512, 384, postcard(name, rank, kind)))
    twins = look_alikes(kinds)
    if twins:
        sys.exit("make_pictures: estates whose postcards show one landmark drawing (or one drawing "
                 "recoloured); give each its own: " + "; ".join(", ".join(names) for names in twins))
    return out


def rasterise(svg_file, png_file, width, height):
    png_file.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["rsvg-convert", "--width", str(width), "--height", str(height), "--format", "png",
                    "--output", str(png_file), str(svg_file)], check=True)


def contact_sheet(out_file, items):
    """One PNG of every picture scaled into a grid, with its path: for checking the set by eye."""
    cell_w, cell_h, cols = 220, 190, 8
    rows = (len(items) + cols - 1) // cols
    body = rect(0, 0, cols * cell_w, rows * cell_h, "#9E9E9E", stroke="none")
    for i, (rel, width, height, _) in enumerate(items):
        x, y = (i % cols) * cell_w, (i // cols) * cell_h
        scale = min(200 / width, 150 / height)
        w, h = width * scale, height * scale
        data = base64.b64encode((RESOURCES / f"{rel}.png").read_bytes()).decode("ascii")
        body += rect(x + 4, y + 4, cell_w - 8, cell_h - 8, "#E0E0E0", stroke="none")
        body += (f'<image x="{x + (cell_w - w) / 2:.1f}" y="{y + 8 + (150 - h) / 2:.1f}" width="{w:.1f}" '
                 f'height="{h:.1f}" href="data:image/png;base64,{data}"/>\n')
        body += text(x + cell_w / 2, y + cell_h - 14, rel.split("/", 1)[1], 14, fill=INK)
    sheet = out_file.with_suffix(".svg")
    sheet.write_text(svg(cols * cell_w, rows * cell_h, body), encoding="utf-8")
    rasterise(sheet, out_file, cols * cell_w, rows * cell_h)
    sheet.unlink()
    print(f"make_pictures: contact sheet {out_file}")


def main(argv):
    if "--landmarks" in argv:
        missing = sorted({n for n, _ in read_estates() if n not in LANDMARKS})
        for n in missing:
            print(n)
        return 1 if missing else 0
    items = pictures()
    files = GeneratedFiles("tools/content/pictures/make_pictures.py", manifest=MANIFEST)
    for rel, width, height, source in items:
        svg_file = SVG_DIR / f"{rel}.svg"
        files.text(svg_file, source)
        files.raster(RESOURCES / f"{rel}.png", svg_file, width, height)
        side = borders(rel)
        if side is not None:
            files.text(RESOURCES / f"{rel}.png.json", side)
    # Postcards of estates that left the tables go with their drawings.
    files.own(SVG_DIR, "**/*.svg")
    files.own(RESOURCES / "NodeImgs", "**/*.png")
    status = files.finish(argv)
    if status == 0 and "--sheet" in argv and "--check" not in argv:
        contact_sheet(Path(argv[argv.index("--sheet") + 1]).resolve(), items)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
