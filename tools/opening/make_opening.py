#!/usr/bin/env python3
"""Draws the opening picture and writes the opening scene around it.

The picture is described here as SVG in the style of the game's other pictures (the drawing
helpers, colours and pawn faces of tools/content/pictures/make_pictures.py), written to
tools/opening/svg/Opening.svg and rasterised with rsvg-convert into resources/UI/Opening/. The
scene resources/Scenes/Opening.scene shows it full screen in a canvas group that FadeInOutManager
fades in and out before it loads the game's scene, "Main".

    tools/opening/make_opening.py            # write the drawing, the picture and the scene
    tools/opening/make_opening.py --check    # only report what is out of date

The picture is wider and taller than the canvas's 1280 x 720 reference, and is drawn centred: a
16:9 screen shows its middle 1280 x 720, which holds everything that matters (the title, the road,
the pawns); at 16:10, 4:3 or 21:9 the canvas shows a little more sky, grass or side of it, never
a bare edge. --check works as for the other pictures (tools/generated.py): the SVG and the scene
byte for byte, the PNG through rasterised.tsv.
"""

import json
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[1]
sys.dont_write_bytecode = True
sys.path.insert(0, str(REPO / "tools"))
sys.path.insert(0, str(REPO / "tools" / "content" / "pictures"))

from generated import GeneratedFiles  # noqa: E402
from make_pictures import (GOLD, GOLD_DARK, INK, PAPER, BANDS, building_level, circle, coin,  # noqa: E402
                           die_face, ellipse, face, group, linear, path, poly, rect, star, svg, text)

WIDTH, HEIGHT = 1600, 900
PICTURE = "UI/Opening/Opening"
SCENE = REPO / "resources" / "Scenes" / "Opening.scene"
MANIFEST = HERE / "rasterised.tsv"

TITLE = "페니로드"
SUBTITLE = "돈과 땅을 배우는 보드게임"
# The fade: half a second in, a second and a half shown, half a second out, then the game.
FADE_SECONDS = 0.5
SHOW_SECONDS = 1.5
NEXT_SCENE = "Main"
# Behind the faded picture, and what the screen shows before and after it: the paper colour.
BACKGROUND = [1.0, 0.973, 0.906, 1.0]


def inner(picture, x, y, scale):
    """Another picture's drawing (an <svg> document of make_pictures) placed at (x, y), scaled."""
    body = re.sub(r"^<svg[^>]*>\n", "", picture)
    body = body.replace("</svg>\n", "")
    return group(body, f"translate({x:.1f},{y:.1f}) scale({scale})")


def cloud(cx, cy, s):
    body = ellipse(cx, cy, 90 * s, 34 * s, "#FFFFFF", INK, 4)
    body += circle(cx - 34 * s, cy - 22 * s, 34 * s, "#FFFFFF", INK, 4)
    body += circle(cx + 20 * s, cy - 34 * s, 42 * s, "#FFFFFF", INK, 4)
    # The bumps' outlines inside the cloud are painted over, so it reads as one puff.
    body += ellipse(cx, cy - 4 * s, 84 * s, 28 * s, "#FFFFFF", "none")
    body += circle(cx - 34 * s, cy - 18 * s, 30 * s, "#FFFFFF", "none")
    body += circle(cx + 20 * s, cy - 30 * s, 38 * s, "#FFFFFF", "none")
    return body


def sun(cx, cy):
    body = ""
    for i in range(12):
        body += group(rect(cx - 7, cy - 118, 14, 40, "#FFD54F", rx=7, width=3), f"rotate({i * 30} {cx} {cy})")
    body += circle(cx, cy, 68, "#FFCA28", INK, 5)
    body += path(f"M{cx - 26},{cy + 12} Q{cx},{cy + 36} {cx + 26},{cy + 12}", "none", INK, 5)
    body += circle(cx - 22, cy - 12, 7, INK, "none")
    body += circle(cx + 22, cy - 12, 7, INK, "none")
    return body


# The road: board squares along a gentle curve across the hills, in the four colour bands.
ROAD = [(250 + i * 110, 660 + 70 * ((i - 5) / 5) ** 2) for i in range(11)]
TILE = 94


def road():
    order = ["Orange", "Green", "Purple", "Red"]
    body = ""
    for i, (x, y) in enumerate(ROAD):
        band = BANDS[order[(i // 3) % 4]]
        body += rect(x - TILE / 2, y - TILE / 2 + 10, TILE, TILE * 0.82, "#6D4C41", rx=16, width=4)  # side
        body += rect(x - TILE / 2, y - TILE / 2, TILE, TILE * 0.82, band["light"], rx=16, width=4)
        body += rect(x - TILE / 2, y - TILE / 2, TILE, 22, band["color"], rx=10, width=4)
    return body


def buildings():
    # A villa, a block of flats and a hotel on three squares of the road, drawn as the game's icons.
    body = ""
    for index, level in ((1, 1), (4, 2), (9, 3)):
        x, y = ROAD[index]
        body += inner(building_level(level), x - 58, y - 150, 0.9)
    return body


def pawns():
    # The four pawns walk the road, the pupil's red one ahead.
    body = ""
    for pawn, index in ((0, 8), (1, 6), (2, 3), (3, 0)):
        x, y = ROAD[index]
        body += ellipse(x, y + 30, 46, 12, "#000000", "none", extra=' fill-opacity="0.18"')
        body += inner(face(pawn, False), x - 58, y - 116, 0.9)
    return body


def title():
    body = ""
    # A paper plaque with a gold frame behind the name.
    body += rect(430, 150, 740, 300, "#FFFFFF", rx=48, width=6)
    body += rect(446, 166, 708, 268, PAPER, rx=38, stroke=GOLD_DARK, width=5)
    body += text(800, 326, TITLE, 148, fill=GOLD, stroke=INK, stroke_width=14)
    body += text(800, 404, SUBTITLE, 50, fill=INK)
    for cx in (480, 1120):
        body += star(cx, 204, 24, GOLD, INK, 4)
    return body


def opening():
    defs = linear("sky", "#6EC6F5", "#D6F1FF")
    defs += linear("far", "#9CCC65", "#7CB342")
    defs += linear("near", "#8BC34A", "#558B2F")
    body = rect(0, 0, WIDTH, HEIGHT, "url(#sky)", stroke="none")
    body += sun(285, 195)
    body += cloud(1290, 150, 1.0)
    body += cloud(1480, 300, 0.7)
    body += cloud(110, 380, 0.6)
    body += path(f"M0,560 Q300,470 620,540 T1240,520 T1600,500 L1600,{HEIGHT} L0,{HEIGHT} Z", "url(#far)", INK, 5)
    body += path(f"M0,690 Q400,600 800,660 T1600,640 L1600,{HEIGHT} L0,{HEIGHT} Z", "url(#near)", INK, 5)
    body += road()
    body += buildings()
    body += pawns()
    # Two dice tumbling beside the name and coins flying above the road.
    body += group(die_face(0, 0, 88, 5), "translate(1236,300) rotate(-14)")
    body += group(die_face(0, 0, 88, 3), "translate(1318,352) rotate(12)")
    for cx, cy, r in ((300, 520, 30), (560, 500, 24), (1070, 500, 26), (1460, 560, 22)):
        body += coin(cx, cy, r)
    body += title()
    return svg(WIDTH, HEIGHT, body, defs)


def stretched():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [0, 0],
            "anchoredPosition": [0, 0]}


def scene():
    canvas = "OpeningCanvas"
    document = {
        "format": "pennyroad-scene",
        "version": 1,
        "roots": [
            {
                "name": "OpeningCamera",
                "components": [{"type": "Engine::Camera", "fields": {"backgroundColor": BACKGROUND}}],
            },
            {
                "name": canvas,
                "rectTransform": stretched(),
                "components": [
                    {"type": "Engine::Canvas",
                     "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
                                "matchWidthOrHeight": 0.5}},
                    # Hidden until the fade-in's first step, so its first frame is not a flash.
                    {"type": "Engine::CanvasGroup", "fields": {"alpha": 0, "interactable": False,
                                                              "blocksRaycasts": False}},
                    {"type": "Oskel::Pennyroad::FadeInOutManager",
                     "fields": {"canvasGroup": {"ref": f"{canvas}:Engine::CanvasGroup"},
                                "duration": FADE_SECONDS, "showImageTIme": SHOW_SECONDS,
                                "nextSceneName": NEXT_SCENE}},
                ],
                "children": [
                    {
                        "name": "Picture",
                        "rectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                          "sizeDelta": [WIDTH, HEIGHT], "anchoredPosition": [0, 0]},
                        "components": [
                            {"type": "Engine::Image",
                             "fields": {"sprite": {"asset": PICTURE}, "raycastTarget": False}},
                        ],
                    }
                ],
            },
        ],
    }
    return json.dumps(document, ensure_ascii=False, indent=1) + "\n"


def main(argv):
    files = GeneratedFiles("tools/opening/make_opening.py", manifest=MANIFEST)
    drawing = HERE / "svg" / "Opening.svg"
    files.text(drawing, opening())
    files.raster(REPO / "resources" / f"{PICTURE}.png", drawing, WIDTH, HEIGHT)
    files.text(SCENE, scene())
    files.own(HERE / "svg", "*.svg")
    files.own(REPO / "resources" / "UI" / "Opening", "*.png")
    return files.finish(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
