#!/usr/bin/env python3
"""Writes the six stage boards and the board's small templates into the resource folder.

Reads tools/content/stages.json (salary, savings, start money, theme) and the estate tables
resources/Data/Board/Stage{N}.tsv (names and prices shown on the tiles), and writes:
  resources/Prefabs/Boards/Stage{N}.prefab   the board templates (squares, pawns, dice, table)
  resources/Prefabs/Board/Marker.prefab      the ownership marker
  resources/Prefabs/Board/EffectLine.prefab  the ownership outline
  resources/Materials/Board/*.mat            the colours of tiles, pawns and table
  resources/Board/*.png                      the outline and marker pictures (from tools/boards/svg)
  resources/Scenes/Main.scene                its BoardCamera's place (the rest of the scene is by hand)

Run it again after changing the tables or this file, and commit what it writes; with --check it
writes nothing and names every file that is out of date (the PNGs through tools/boards/rasterised.tsv,
as tools/generated.py explains). The game's scene (resources/Scenes/Main.scene) names each stage's
board by its resource path (BoardGamePrefabPaths of the board game scene) and reads it when the
stage is entered, so a new stage's board goes there too.

The board is a square of 32 squares, 8 a side, corners start (0), vacation (8), saving (16) and
travel (24); pawns walk side 0 towards -z, side 1 towards -x, side 2 towards +z, side 3 towards +x.
"""
import csv
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RES = os.path.join(ROOT, "resources")
HERE = os.path.dirname(os.path.abspath(__file__))
# Keeps the source folders free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(HERE))

from generated import GeneratedFiles  # noqa: E402

FILES = GeneratedFiles("tools/boards/make_boards.py", manifest=os.path.join(HERE, "rasterised.tsv"))

PITCH = 1.5          # distance between square centres along a side
HALF = 4 * PITCH     # corner centre offset from the middle
DEPTH = 2.0          # a square's size across its side
ALONG = PITCH - 0.06
INNER = HALF - DEPTH / 2  # inner edge of the ring of squares: the dice table's walls stand here

# The labels on the squares, as characterSize (see HANGUL_ADVANCE below for what one unit is), and
# the parts of an estate's tile: the colour band along its outer edge, the strip along its inner
# edge where the buildings stand, the margin kept free at the tile's sides.
NAME_SIZE = 1.05
PRICE_SIZE = 0.85
CORNER_NAME_SIZE = 1.3
ME_BADGE = 1.15
LINE_HEIGHT = 0.46
BAND = 0.26
BUILDING_STRIP = 0.4
TEXT_MARGIN = 0.06
# Labels lie this far above the tile, over the flat disc under a pawn, so a pawn's disc never hides them.
LABEL_Y = 0.02

RANK_COLORS = {"Orange": [0.98, 0.55, 0.0, 1], "Green": [0.26, 0.63, 0.28, 1],
               "Purple": [0.56, 0.14, 0.67, 1], "Red": [0.9, 0.22, 0.21, 1]}
CORNERS = {0: ("출발", "Start", [1.0, 0.84, 0.25, 1], "FbBoardNode_Start"),
           8: ("휴가", "Vacation", [0.4, 0.75, 0.95, 1], "FbBoardNode_Vacation"),
           16: ("적금", "Saving", [0.3, 0.75, 0.65, 1], "FbBoardNode_Saving"),
           24: ("여행", "Travel", [0.95, 0.55, 0.75, 1], "FbBoardNode_Travel")}
KINDS = {"FbBoardNode_Start": "StartPoint", "FbBoardNode_Vacation": "Vacation", "FbBoardNode_Saving": "Saving",
         "FbBoardNode_Travel": "Travel", "FbBoardNode_Chance": "Chance", "FbBoardNode_Estate": "Estate"}
CHANCE = {3, 6, 11, 14, 19, 22, 27, 30}
# Pawn colours (pupil first) and head shapes, so pawns differ by shape as well as by colour.
PAWNS = [("Red", [0.898, 0.224, 0.208, 1], "Sphere"), ("Blue", [0.118, 0.533, 0.898, 1], "Box"),
         ("Green", [0.263, 0.627, 0.278, 1], "Cone"), ("Yellow", [0.992, 0.847, 0.208, 1], "Diamond")]
PAWN_OFFSETS = [(-0.3, 0.3), (0.3, 0.3), (-0.3, -0.3), (0.3, -0.3)]
# Pawns are drawn this much larger than their parts, so the camera's look from high above still shows
# each one's shape and colour.
PAWN_SCALE = 1.6
# The light every surface gets while a board is played (the engine's default is 0.25).
AMBIENT = [0.45, 0.45, 0.47, 1]
# The pupil's "나" floats this high over its pawn's head, at this characterSize.
ME_HEIGHT = 1.75
ME_SIZE = 1.3
ME_BADGE = 1.15
# The board camera of the game scene (resources/Scenes/Main.scene, whose BoardCamera this script
# keeps in step) looks down at 80 degrees from beyond the start side, square to the board, so the
# whole board fits between the heads-up panels (the corner panels, the turn box top centre and the
# item column) as large as 1280x720 allows, and every label can read the right way up: the start
# corner is at the bottom right and the pawns walk left along the bottom, up the left side, right
# along the top and down the right side. The dice's presentation anchors lie 8 units in front of
# it, side by side, turned as it is.
CAMERA_POSITION = [2.42, 18.27, 0.0]
CAMERA_EULER = [80, 270, 0]


def _front_anchors():
    import math
    pitch, yaw = math.radians(CAMERA_EULER[0]), math.radians(CAMERA_EULER[1])
    forward = [math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch)]
    right = [math.cos(yaw), 0, -math.sin(yaw)]
    centre = [c + 8 * f for c, f in zip(CAMERA_POSITION, forward)]
    return [[round(c + side * 0.8 * r, 3) for c, r in zip(centre, right)] for side in (-1, 1)]


FRONT = _front_anchors()
# A label with this yaw reads the right way up from the camera's side (yaw 0 reads from -z).
TITLE_YAW = CAMERA_EULER[1] - 360


def screen_offset(right, up, y=0.01):
    """A world offset on the board `right` units to the camera's right and `up` units away from it."""
    import math
    yaw = math.radians(CAMERA_EULER[1])
    # The camera's right on the felt is (cos yaw, -sin yaw); away from it is (sin yaw, cos yaw).
    return [round(right * math.cos(yaw) + up * math.sin(yaw), 4), y,
            round(-right * math.sin(yaw) + up * math.cos(yaw), 4)]


def toward_camera(distance):
    """A point on the felt `distance` from the middle, towards the camera."""
    return screen_offset(0, -distance)


# Tuned die (see tests/support/DiceRig.h): mass and damping keep the strongest throw from
# flying around for long; a rough, barely bouncy surface and an eager sleep threshold settle it.
DIE = {"mass": 4.0, "drag": 0.3, "angularDrag": 0.5, "sleepThreshold": 0.005, "friction": 0.7,
       "bounciness": 0.1, "size": 1.0, "throwHeight": 3.0}


def material(name, color, transparent=False):
    body = {"color": color, "renderMode": "Transparent" if transparent else "Opaque"}
    FILES.text(os.path.join(RES, "Materials", "Board", name + ".mat"), json.dumps(body) + "\n")
    return {"asset": "Materials/Board/" + name}


def box(name, pos, scale, mat, mesh="Box", euler=None, comp="Engine::MeshRenderer"):
    obj = {"name": name, "transform": {"position": pos, "scale": scale},
           "components": [{"type": comp, "fields": {"meshName": mesh, "sharedMaterial": mat}}]}
    if euler:
        obj["transform"]["euler"] = euler
    return obj


def text(name, pos, yaw, content, size, color, anchor="MiddleCenter", squeeze=1.0):
    """A label lying on the board; `squeeze` narrows its letters (not their height) to fit a tile."""
    transform = {"position": pos, "euler": [90, yaw, 0]}
    if squeeze != 1.0:
        transform["scale"] = [round(squeeze, 3), 1, 1]
    return {"name": name, "transform": transform,
            "components": [{"type": "Engine::TextMesh",
                            "fields": {"text": content, "characterSize": size, "anchor": anchor,
                                       "color": color}}]}


# Glyph sizes of the game's font (NanumGothic) in world units at characterSize 1: a Hangul
# syllable's advance, a digit's or comma's, and a line's height.
HANGUL_ADVANCE = 0.4
DIGIT_ADVANCE = 0.232
COMMA_ADVANCE = 0.12
# Words a long place name is better broken before, so each line is a word a pupil knows.
NAME_TAILS = ("폭포", "제도", "캐니언", "피라미드", "여신상", "사탑", "신전", "시티", "타운", "산")


def label_width(content, size):
    """The width of one line of `content` at characterSize `size`, in world units."""
    width = 0.0
    for ch in content:
        if ch.isdigit():
            width += DIGIT_ADVANCE
        elif ch in ",.":
            width += COMMA_ADVANCE
        elif ch == " ":
            width += 0.15
        elif ord(ch) < 128:
            width += 0.26
        else:
            width += HANGUL_ADVANCE
    return width * size


def name_lines(name):
    """A square's name as one or two lines: short names stay whole, long ones break at a space, before
    a common last word, or in the middle (the longer half first)."""
    if len(name) <= 4:
        return [name]
    if " " in name:
        head, tail = name.split(" ", 1)
        return [head, tail]
    for word in NAME_TAILS:
        head = name[: -len(word)]
        if name.endswith(word) and len(head) >= 2 and len(head) <= 5:
            return [head, word]
    cut = (len(name) + 1) // 2
    return [name[:cut], name[cut:]]


def fitted(content_lines, size, width):
    """How much the lines' letters must narrow for the widest to fit in `width` (1 when it fits)."""
    widest = max(label_width(line, size) for line in content_lines)
    return min(1.0, width / widest)


def won(n):
    return "{:,}".format(n)


def node_frame(index):
    """World position of square `index`, the run and outer directions of its side, the label yaw."""
    side, k = divmod(index, 8)
    if side == 0:
        return [HALF, 0, HALF - k * PITCH], (0, -1), (1, 0), -90
    if side == 1:
        return [HALF - k * PITCH, 0, -HALF], (-1, 0), (0, -1), 0
    if side == 2:
        return [-HALF, 0, -HALF + k * PITCH], (0, 1), (-1, 0), 90
    return [-HALF + k * PITCH, 0, HALF], (1, 0), (0, 1), 180


def local(u, v, run, outer, y=0.0):
    """Tile coordinates (u along the run, v across towards the outside) to a world-aligned offset."""
    return [round(u * run[0] + v * outer[0], 4), y, round(u * run[1] + v * outer[1], 4)]


def make_node(index, estate, mats):
    pos, run, outer, _ = node_frame(index)
    side = index // 8
    name = "{}_{:02d}".format(side + 1, index)
    corner = index in CORNERS
    size_u = DEPTH if corner else ALONG
    size_v = DEPTH - 0.06
    sx = abs(size_u * run[0] + size_v * outer[0])
    sz = abs(size_u * run[1] + size_v * outer[1])
    tile = []
    white = [0.15, 0.15, 0.15, 1]
    # The tile as the camera sees it: its width across the screen and its height up the screen.
    across, up = (size_u, size_v) if side in (0, 2) else (size_v, size_u)
    if corner:
        label, kind, color, comp = CORNERS[index]
        tile.append(box("Slab", [0, -0.1, 0], [sx, 0.2, sz], mats["corner" + kind]))
        tile.append(text("Name", [0, LABEL_Y, 0], TITLE_YAW, label, CORNER_NAME_SIZE, white))
    elif index in CHANCE:
        comp = "FbBoardNode_Chance"
        tile.append(box("Slab", [0, -0.1, 0], [sx, 0.2, sz], mats["chance"]))
        lines = ["황금", "열쇠"]
        tile.append(text("Name", screen_offset(0, 0, LABEL_Y), TITLE_YAW, "\n".join(lines), NAME_SIZE, white,
                         squeeze=fitted(lines, NAME_SIZE, across - 2 * TEXT_MARGIN)))
    else:
        comp = "FbBoardNode_Estate"
        tile.append(box("Slab", [0, -0.1, 0], [sx, 0.2, sz], mats["tile"]))
        band_v = size_v / 2 - BAND / 2
        bx = abs(size_u * run[0] + BAND * outer[0])
        bz = abs(size_u * run[1] + BAND * outer[1])
        tile.append(box("Band", local(0, band_v, run, outer, 0.005), [bx, 0.01, bz], mats[estate["Rank"]]))
        # The labels read the right way up from the camera on every side, in the part of the tile the
        # colour band and the buildings leave: the name above, the price below it. Long names break
        # into two lines; letters narrow (never shrink) to fit the tile's width.
        centre_v = (size_v / 2 - BAND + (-size_v / 2 + BUILDING_STRIP)) / 2
        centre = local(0, centre_v, run, outer, LABEL_Y)
        area_across = (across if side in (0, 2) else across - BAND - BUILDING_STRIP) - 2 * TEXT_MARGIN
        area_up = up if side in (1, 3) else up - BAND - BUILDING_STRIP
        lines = name_lines(estate["Name"])
        name_h = len(lines) * LINE_HEIGHT * NAME_SIZE
        price_h = LINE_HEIGHT * PRICE_SIZE
        gap = max(0.0, (area_up - name_h - price_h) / 3)
        name_up = area_up / 2 - gap - name_h / 2
        price_up = -area_up / 2 + gap + price_h / 2
        price = won(int(estate["Buy"]))
        name_pos = [round(c + o, 4) for c, o in zip(centre, screen_offset(0, name_up, 0))]
        price_pos = [round(c + o, 4) for c, o in zip(centre, screen_offset(0, price_up, 0))]
        tile.append(text("Name", name_pos, TITLE_YAW, "\n".join(lines), NAME_SIZE, white,
                         squeeze=fitted(lines, NAME_SIZE, area_across)))
        tile.append(text("Price", price_pos, TITLE_YAW, price, PRICE_SIZE, [0.3, 0.3, 0.3, 1],
                         squeeze=fitted([price], PRICE_SIZE, area_across)))
        # The buildings, hidden until built, stand in a row along the inner edge; the builder's
        # colour tints them.
        bv = -size_v / 2 + BUILDING_STRIP / 2
        tile.append(box("villa", local(-0.42, bv, run, outer, 0.15), [0.3, 0.3, 0.3], mats["building"]))
        tile.append(box("Building", local(0.0, bv, run, outer, 0.3), [0.3, 0.6, 0.3], mats["building"]))
        tile.append(box("Hotel", local(0.42, bv, run, outer, 0.45), [0.36, 0.9, 0.36], mats["building"]))
    # The square's own frame is turned so that its local x-y plane lies on the board (the marker and
    # outline templates are authored in that plane); its tile is turned back to the world's axes.
    half = [sx, sz]
    return {
        "name": name,
        "transform": {"position": pos, "euler": [-90, 0, 0]},
        "components": [
            # The kind is in the data too, so a template can be checked before its squares wake.
            {"type": comp, "fields": {"Setting": {"NodeType": KINDS[comp]}}},
            # Taps on the square (travel) hit this; a trigger, so it never stops a die.
            {"type": "Engine::BoxCollider",
             "fields": {"isTrigger": True, "size": [half[0], half[1], 0.2], "center": [0, 0, -0.1]}},
        ],
        "children": [{"name": "Tile", "transform": {"euler": [90, 0, 0]}, "children": tile}],
    }


def make_pawn(k, start_money, mats):
    _, color, head = PAWNS[k]
    ox, oz = PAWN_OFFSETS[k]
    mat = mats["pawn%d" % k]
    # The disc under the pawn is thin and lies below the squares' labels, which stay readable on it.
    parts = [box("Body", [0, 0.22, 0], [0.3, 0.22, 0.3], mat, "Cylinder", comp="Engine::SkinnedMeshRenderer"),
             box("Base", [0, 0.004, 0], [0.42, 0.004, 0.42], mat, "Cylinder", comp="Engine::SkinnedMeshRenderer")]
    if head == "Sphere":
        parts.append(box("Head", [0, 0.58, 0], [0.32, 0.32, 0.32], mat, "Sphere",
                         comp="Engine::SkinnedMeshRenderer"))
    elif head == "Box":
        parts.append(box("Head", [0, 0.6, 0], [0.3, 0.3, 0.3], mat, "Box", comp="Engine::SkinnedMeshRenderer"))
    elif head == "Cone":
        parts.append(box("Head", [0, 0.64, 0], [0.34, 0.4, 0.34], mat, "Cone",
                         comp="Engine::SkinnedMeshRenderer"))
    else:
        parts.append(box("Head", [0, 0.62, 0], [0.24, 0.24, 0.24], mat, "Box", euler=[45, 0, 45],
                         comp="Engine::SkinnedMeshRenderer"))
        parts.append(box("Badge", [0, 0.25, -0.16], [0.16, 0.16, 0.04], mats["badge"], "Box", euler=[0, 0, 45],
                         comp="Engine::SkinnedMeshRenderer"))
    name = "Player%d" % (k + 1)
    # "나" over the pawn, shown by the match on the pupil's pawn only: a white badge with the letter
    # in a darker shade of the pawn's colour, turned to the camera whichever way the pawn faces.
    dark = [round(c * 0.7, 3) for c in color[:3]] + [1]
    mark = {"name": "Me", "active": False,
            "transform": {"position": [ox, ME_HEIGHT, oz]},
            "components": [{"type": "FbFaceCamera"}],
            "children": [{"name": "Badge", "transform": {"scale": [ME_BADGE, ME_BADGE, 1]},
                          "components": [{"type": "Engine::SpriteRenderer",
                                          "fields": {"sprite": {"asset": "Board/MeBadge"}, "sortingOrder": 4}}]},
                         text("Label", [0, 0, 0], 0, "나", ME_SIZE, dark)]}
    # The text lies in its own x-y plane; the mark's frame is the camera's, so it stands upright.
    mark["children"][1]["transform"]["euler"] = [0, 0, 0]
    return {
        "name": name,
        "transform": {"position": [HALF, 0, HALF], "euler": [0, 180, 0]},
        "components": [{"type": "FbPlayer", "fields": {
            "Setting": {"Model": {"ref": "Players/" + name + "/Model"}, "PersonalColor": color, "_playerID": k},
            "animator": {"ref": "Players/" + name + "/Model:Engine::Animator"},
            "_me_mark": {"ref": "Players/" + name + "/Me"},
            "_money": start_money}}],
        "children": [{"name": "Model", "transform": {"position": [ox, 0, oz], "scale": [PAWN_SCALE] * 3},
                      "components": [{"type": "Engine::Animator"}], "children": parts}, mark],
    }


def make_die(k, mats):
    s = DIE["size"]
    faces = [((0, 1, 0), 6), ((0, -1, 0), 1), ((1, 0, 0), 5), ((-1, 0, 0), 2), ((0, 0, 1), 4), ((0, 0, -1), 3)]
    # The die mesh shows 1 on +y, 2 on +x, 3 on +z, 4 on -z, 5 on -x, 6 on -y: a marker counts the
    # number on the face opposite it, which points up when the marker is lowest.
    sides = []
    for normal, value in faces:
        thin = [abs(c) for c in normal]
        size = [round(0.6 - t * 0.5, 3) for t in thin]
        sides.append({"name": "Side%d" % value, "transform": {"position": [c * s / 2 for c in normal]},
                      "components": [{"type": "Engine::BoxCollider", "fields": {"isTrigger": True, "size": size}},
                                     {"type": "FbDiceSide", "fields": {"Value": value}}]})
    x = -0.9 if k == 0 else 0.9
    return {"name": "ThrowPoint%d" % (k + 1), "transform": {"position": [x, DIE["throwHeight"], 0]},
            "children": [{"name": "Dice%d" % (k + 1), "components": [
                {"type": "Engine::Rigidbody", "fields": {"mass": DIE["mass"], "drag": DIE["drag"],
                                                         "angularDrag": DIE["angularDrag"],
                                                         "sleepThreshold": DIE["sleepThreshold"],
                                                         "useGravity": False}},
                {"type": "Engine::BoxCollider", "fields": {
                    "size": [s, s, s], "material": {"friction": DIE["friction"], "bounciness": DIE["bounciness"]}}},
                {"type": "Engine::MeshRenderer", "fields": {"meshName": "Die", "sharedMaterial": mats["die"]}},
                {"type": "FbDice", "fields": {"tableRadius": INNER + 2, "tableDepth": DIE["throwHeight"] + 2}}],
                "children": sides}]}


# Each stage's own look, from its theme: the felt of the dice table, the wooden frame and rim round
# it, the title's colour, and the emblem drawn on the felt under the title (tools/boards/svg/EmblemN.svg:
# the taegeuk for Korea's cities, a pagoda for Asia's, a castle under a ring of stars for Europe's, a
# cactus and mountains for the Americas, a baobab and a kangaroo under the southern cross for Africa
# and Oceania, the globe for the world's landmarks).
LOOK_PARTS = ("felt", "base", "rim", "title")
STAGE_LOOKS = {stage: dict(zip(LOOK_PARTS, colours)) for stage, colours in {
    1: ([0.13, 0.42, 0.3, 1], [0.36, 0.25, 0.18, 1], [0.55, 0.4, 0.28, 1], [1, 1, 1, 0.95]),
    2: ([0.55, 0.15, 0.14, 1], [0.25, 0.13, 0.1, 1], [0.78, 0.6, 0.25, 1], [1, 0.93, 0.7, 1]),
    3: ([0.14, 0.24, 0.5, 1], [0.3, 0.3, 0.36, 1], [0.8, 0.68, 0.3, 1], [1, 1, 1, 0.95]),
    4: ([0.05, 0.42, 0.47, 1], [0.42, 0.26, 0.14, 1], [0.85, 0.55, 0.25, 1], [1, 1, 0.85, 1]),
    5: ([0.58, 0.34, 0.1, 1], [0.3, 0.18, 0.08, 1], [0.2, 0.5, 0.3, 1], [1, 0.97, 0.85, 1]),
    6: ([0.33, 0.2, 0.5, 1], [0.2, 0.16, 0.3, 1], [0.55, 0.75, 0.95, 1], [1, 1, 1, 0.95]),
}.items()}
# The emblem's picture is this many pixels a side, drawn this many units wide on the felt.
EMBLEM_PIXELS = 512
EMBLEM_UNITS = 8.4

TITLE_SIZE = 2.0
STAGE_LABEL_SIZE = 1.2
TITLE_WIDTH = 8.6


def title_lines(theme):
    """The stage's title in one line, or in two broken at the space nearest the middle when one line
    would not fit on the felt."""
    if label_width(theme, TITLE_SIZE) <= TITLE_WIDTH or " " not in theme:
        return [theme]
    spaces = [i for i, ch in enumerate(theme) if ch == " "]
    cut = min(spaces, key=lambda i: abs(i - len(theme) / 2))
    return [theme[:cut], theme[cut + 1:]]


def make_table(stage, theme, mats):
    look = STAGE_LOOKS[stage]
    mats = dict(mats)
    for part in ("base", "felt", "rim"):
        mats[part] = material("%s%d" % (part.capitalize(), stage), look[part])
    emblem_scale = round(EMBLEM_UNITS / (EMBLEM_PIXELS / 100.0), 4)
    span = 2 * (HALF + DEPTH / 2) + 0.4
    inner = 2 * INNER
    wall_h = 8.0
    children = [
        box("Base", [0, -0.35, 0], [span, 0.5, span], mats["base"]),
        box("Felt", [0, -0.02, 0], [inner - 0.2, 0.04, inner - 0.2], mats["felt"]),
        # The theme's emblem lies on the felt (a picture only: the dice roll over it as over the felt).
        {"name": "Emblem", "transform": {"position": [0, 0.004, 0], "euler": [90, TITLE_YAW, 0],
                                         "scale": [emblem_scale, emblem_scale, 1]},
         "components": [{"type": "Engine::SpriteRenderer",
                         "fields": {"sprite": {"asset": "Board/Emblem%d" % stage}, "sortingOrder": 0}}]},
        # The stage's title, large in the middle of the felt, reads the right way up from the camera.
        text("Theme", toward_camera(-0.5), TITLE_YAW, "\n".join(title_lines(theme)), TITLE_SIZE, look["title"]),
        text("StageLabel", toward_camera(1.9), TITLE_YAW, "스테이지 %d" % stage, STAGE_LABEL_SIZE, look["title"]),
    ]
    ground = {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
              "components": [{"type": "Engine::BoxCollider", "fields": {"size": [span, 1.0, span]}},
                             {"type": "FcBoardGround"}]}
    children.append(ground)
    # Walls round the dice table: invisible and tall, with a low visible rim.
    for name, pos, size in [("Wall+X", [INNER + 0.25, wall_h / 2, 0], [0.5, wall_h, inner + 1]),
                            ("Wall-X", [-INNER - 0.25, wall_h / 2, 0], [0.5, wall_h, inner + 1]),
                            ("Wall+Z", [0, wall_h / 2, INNER + 0.25], [inner + 1, wall_h, 0.5]),
                            ("Wall-Z", [0, wall_h / 2, -INNER - 0.25], [inner + 1, wall_h, 0.5])]:
        children.append({"name": name, "transform": {"position": pos},
                         "components": [{"type": "Engine::BoxCollider", "fields": {"size": size}}]})
        rim = [size[0] if size[0] > 1 else 0.2, 0.14, size[2] if size[2] > 1 else 0.2]
        inward = 0.15 if pos[0] > 0 or pos[2] > 0 else -0.15
        rim_pos = [pos[0] - inward if abs(pos[0]) > 1 else 0, 0.07, pos[2] - inward if abs(pos[2]) > 1 else 0]
        children.append(box("Rim" + name[4:], rim_pos, rim, mats["rim"]))
    return {"name": "Table", "children": children}


def write_json(path, doc):
    FILES.text(path, json.dumps(doc, ensure_ascii=False, indent=1) + "\n")


def make_pictures():
    # Drawn by hand in tools/boards/svg, rasterised at their own size.
    for name in ("Line", "Glow", "Marker", "MeBadge"):
        FILES.raster(os.path.join(RES, "Board", name + ".png"), os.path.join(HERE, "svg", name + ".svg"))
    for stage in STAGE_LOOKS:
        name = "Emblem%d" % stage
        FILES.raster(os.path.join(RES, "Board", name + ".png"), os.path.join(HERE, "svg", name + ".svg"),
                     EMBLEM_PIXELS, EMBLEM_PIXELS)


def make_small_templates(mats):
    # The ownership marker: a flag-like badge; its first sprite takes the owner's colour. Its picture
    # faces up out of the square's turned frame. The match places the marker half a unit off the
    # square's centre, turned by a quarter on two of the sides; the badge sits half a unit back
    # along the marker's own -y, which brings it to the middle of the tile on every side; it is
    # small, and the estate's labels are drawn over it.
    marker = {"name": "Marker", "children": [
        {"name": "Flag", "transform": {"position": [0, -0.5, 0], "euler": [180, 0, 0], "scale": [0.3, 0.3, 0.3]},
         "components": [{"type": "Engine::SpriteRenderer",
                         "fields": {"sprite": {"asset": "Board/Marker"}, "sortingOrder": 2}}]}]}
    write_json(os.path.join(RES, "Prefabs", "Board", "Marker.prefab"),
               {"format": "pennyroad-prefab", "version": 1, "root": marker})
    # The outline: four edges round the square (tinted), four masks and four glows that run along them.
    pieces, masks, glows = [], [], []
    edges = [("Top", [0, 0.7, 0.01], [1.45, 0.08, 1], 0), ("Right", [0.7, 0, 0.01], [1.45, 0.08, 1], 90),
             ("Bottom", [0, -0.7, 0.01], [1.45, 0.08, 1], 180), ("Left", [-0.7, 0, 0.01], [1.45, 0.08, 1], 270)]
    children = []
    for i, (name, pos, scale, rot) in enumerate(edges):
        children.append({"name": "Edge" + name, "transform": {"position": pos, "euler": [180, 0, rot],
                                                              "scale": scale},
                         "components": [{"type": "Engine::SpriteRenderer",
                                         "fields": {"sprite": {"asset": "Board/Line"}, "sortingOrder": 1}}],
                         "children": [
                             {"name": "Mask", "transform": {"position": [-0.62, 0, 0], "scale": [0, 1, 1]},
                              "components": [{"type": "Engine::SpriteMask",
                                              "fields": {"sprite": {"asset": "Board/Line"}}}]},
                             {"name": "Glow", "transform": {"position": [-0.62, 0, -0.01]},
                              "components": [{"type": "Engine::SpriteRenderer",
                                              "fields": {"sprite": {"asset": "Board/Glow"}, "sortingOrder": 3,
                                                         "color": [1, 1, 1, 0],
                                                         "maskInteraction": "VisibleInsideMask"}}]}]})
        pieces.append({"ref": "Edge%s:Engine::SpriteRenderer" % name})
        masks.append({"ref": "Edge%s/Mask:Engine::SpriteMask" % name})
        glows.append({"ref": "Edge%s/Glow:Engine::SpriteRenderer" % name})
    outline = {"name": "EffectLine", "active": False,
               "components": [{"type": "FbEffectLine",
                               "fields": {"_sprite": pieces, "_mask": masks, "_glowing": glows}}],
               "children": children}
    write_json(os.path.join(RES, "Prefabs", "Board", "EffectLine.prefab"),
               {"format": "pennyroad-prefab", "version": 1, "root": outline})
    material("PawnAlpha", [1, 1, 1, 0.35], transparent=True)


def board_camera_scene():
    """The game scene with its BoardCamera placed where this script's layout expects it."""
    import re
    path = os.path.join(RES, "Scenes", "Main.scene")
    with open(path, encoding="utf-8") as f:
        scene = f.read()
    pattern = re.compile(r'("name": "BoardCamera",\s*"tag": "MainCamera",\s*"transform": )\{[^}]*\}')
    if not pattern.search(scene):
        sys.exit("make_boards: resources/Scenes/Main.scene has no BoardCamera transform to place")
    fmt = lambda v: "[" + ", ".join("{:g}".format(c) for c in v) + "]"  # noqa: E731
    placed = '{ "position": %s, "euler": %s }' % (fmt(CAMERA_POSITION), fmt(CAMERA_EULER))
    FILES.text(path, pattern.sub(lambda m: m.group(1) + placed, scene, count=1))


def main(argv):
    with open(os.path.join(ROOT, "tools", "content", "stages.json"), encoding="utf-8") as f:
        stages = json.load(f)
    mats = {rank: material("Rank" + rank, color) for rank, color in RANK_COLORS.items()}
    for index, (_, kind, color, _) in CORNERS.items():
        mats["corner" + kind] = material("Corner" + kind, color)
    mats["chance"] = material("Chance", [1.0, 0.93, 0.55, 1])
    mats["tile"] = material("Tile", [0.98, 0.96, 0.9, 1])
    mats["building"] = material("Building", [1, 1, 1, 1])
    mats["die"] = material("Die", [1, 1, 1, 1])
    mats["badge"] = material("Badge", [0.2, 0.2, 0.2, 1])
    for k, (_, color, _) in enumerate(PAWNS):
        mats["pawn%d" % k] = material("Pawn%d" % k, color)
    make_pictures()
    make_small_templates(mats)
    board_camera_scene()
    for stage in stages:
        n = stage["stage"]
        with open(os.path.join(RES, "Data", "Board", "Stage%d.tsv" % n), encoding="utf-8") as f:
            rows = list(csv.DictReader(f, delimiter="\t"))
        by_index = {int(r["Idx"]): r for r in rows}
        nodes = []
        for i in range(32):
            if i not in CORNERS and i not in CHANCE and i not in by_index:
                sys.exit("stage %d: the table has no estate for square %d" % (n, i))
            nodes.append(make_node(i, by_index.get(i), mats))
        dice = {"name": "Dice", "components": [{"type": "FbDiceManager", "fields": {
            "_forward_camera_pos": [{"ref": "Dice/Front1:Engine::Transform"}, {"ref": "Dice/Front2:Engine::Transform"}]}}],
                "children": [make_die(0, mats), make_die(1, mats),
                             {"name": "Front1", "transform": {"position": FRONT[0], "euler": CAMERA_EULER}},
                             {"name": "Front2", "transform": {"position": FRONT[1], "euler": CAMERA_EULER}}]}
        board = {
            "name": "Stage%d" % n, "active": False,
            "components": [{"type": "FbBoardGame", "fields": {"Setting": {
                "Stage": n, "BoardNodeRoot": {"ref": "Nodes:Engine::Transform"},
                "PlayerRoot": {"ref": "Players:Engine::Transform"}, "DiceManager": {"ref": "Dice:FbDiceManager"},
                "Salary": stage["salary"], "_save_count": stage["saveCount"], "_save_money": stage["saveMoney"]}}}],
            "children": [make_table(n, stage["theme"], mats), {"name": "Nodes", "children": nodes},
                         # Brighter light from every side while the board is played, so the pawns'
                         # sides seen from high above show their colour.
                         {"name": "Lighting", "components": [{"type": "FbAmbientLight",
                                                              "fields": {"color": AMBIENT}}]},
                         {"name": "Players", "children": [make_pawn(k, m, mats)
                                                          for k, m in enumerate(stage["startMoney"])]},
                         dice]}
        write_json(os.path.join(RES, "Prefabs", "Boards", "Stage%d.prefab" % n),
                   {"format": "pennyroad-prefab", "version": 1, "root": board})
    # Every file of these folders is made here, so one no longer made (a dropped stage) is stale.
    for folder, pattern in (("Prefabs/Boards", "*.prefab"), ("Prefabs/Board", "*.prefab"),
                            ("Materials/Board", "*.mat"), ("Board", "*.png")):
        FILES.own(os.path.join(RES, folder), pattern)
    return FILES.finish(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
