#!/usr/bin/env python3
"""Writes the lobby's layout as a prefab file:

    resources/Prefabs/Lobby/FbWindow_Lobby.prefab   the lobby window: the start page (title and the
                                                    play button), the lobby page (stage selection,
                                                    game guide, options, exit), the stage selection
                                                    popup and the game guide

The stage selection shows six stage buttons; each names its stage, shows its theme (the name from
tools/content/stages.json and the postcard of the stage's dearest estate from its estate table) and
three star places, filled by the school session's StarActiveManager with the pupil's best stars.
The game guide is a book of pages (FbGuidePages) that tells a pupil the rules in short sentences,
each page with one of the game's own pictures.

Laid out for a 1280 x 720 reference screen, with the helpers and palette of the match windows
(tools/game-windows/make_windows.py); the game's scene places the window and the school's login
panel under the lobby's canvas. Run again after changing it:
python3 tools/lobby-windows/make_lobby_windows.py (with --check it writes nothing and names every
layout that is out of date).
"""

import csv
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Keeps the source folders free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.path.insert(0, os.path.join(ROOT, "tools", "game-windows"))

from generated import GeneratedFiles  # noqa: E402
from make_windows import (BLUE, CREAM, DIM, GOLD, GREEN, GREY, HEADER, INK, PAPER, RED, WHITE, binding,  # noqa: E402
                          button, image, obj, picture, rect, ref, stretch, text)

OUT = os.path.join(ROOT, "resources", "Prefabs", "Lobby")
STAGES_FILE = os.path.join(ROOT, "tools", "content", "stages.json")
BOARD_TABLES = os.path.join(ROOT, "resources", "Data", "Board")
NS = "Oskel::Pennyroad::"
W = "FbWindow_Lobby"
SKY = [0.82, 0.92, 0.99, 1]
GRASS = [0.55, 0.78, 0.42, 1]
# An earned star is drawn over a pale one: the empty places read as empty, not as a dull gold.
STAR_EMPTY = [0.62, 0.62, 0.68, 0.35]
PAWN_FACES = ["UI/Player/Face%d" % k for k in range(1, 5)]


def prefab(root):
    return {"format": "pennyroad-prefab", "version": 1, "root": root}


def with_binding(node, target_type, method, target_path=""):
    """`node` (a button) also runs `method` when clicked."""
    node["components"].append(binding(target_type, method, target_path))
    return node


def close_button(path, target_type, method):
    return button("BtnClose", rect((1, 1), (1, 1), (64, 64), (-4, -4), (1, 1)), "X", RED, target_type, method, 30,
                  path_hint=path, sprite=picture("UI/Common/Close"))


def popup_panel(name, size, title, body, components=None, active=False):
    """A full-screen dim overlay (it keeps the lobby's buttons from being pressed through it) with
    a panel under a header."""
    header = picture("UI/Common/PanelHeader")
    panel = obj("Panel", rect(size=size), [image(CREAM, picture("UI/Common/Panel"))],
                [obj("Header", rect((0, 1), (1, 1), (0, 72), (0, 0), (0.5, 1)),
                     [image(HEADER, header)],
                     [obj("Title", stretch(8), [text(title, 36, INK if header else WHITE, bold=True)])])] + body)
    return obj(name, stretch(), [image(DIM)] + (components or []), [panel], active=active)


# --- the stages ------------------------------------------------------------------------------------

def stages():
    """(stage number, theme, postcard picture) of every stage, the postcard of its dearest estate."""
    with open(STAGES_FILE, encoding="utf-8") as handle:
        described = json.load(handle)
    result = []
    for stage in described:
        number = stage["stage"]
        with open(os.path.join(BOARD_TABLES, "Stage%d.tsv" % number), encoding="utf-8", newline="") as table:
            rows = [row for row in csv.DictReader(table, delimiter="\t") if row["Type"] == "Estate"]
        dearest = max(rows, key=lambda row: int(row["Buy"]))
        result.append((number, stage["theme"], picture("NodeImgs/" + dearest["Name"].replace(".", ""))))
    return result


def stage_button(number, theme, postcard, path):
    star_places = []
    for k in range(3):
        star = picture("UI/Common/Star")
        star_places.append(obj("Star%d" % (k + 1), rect((0.5, 0), (0.5, 0), (44, 44), ((k - 1) * 52, 14), (0.5, 0)),
                               [image(STAR_EMPTY, star, False)],
                               [obj("On", stretch(), [image(WHITE if star else GOLD, star, False)], active=False)]))
    children = [
        obj("Label", rect((0, 1), (1, 1), (-16, 40), (0, -6), (0.5, 1)),
            [text("스테이지 %d" % number, 30, INK, bold=True, wrap=False)]),
        obj("Picture", rect((0.5, 1), (0.5, 1), (132, 99), (0, -44), (0.5, 1)),
            [image(WHITE if postcard else GREY, postcard, False)]),
        obj("Theme", rect((0, 0), (1, 0), (-20, 44), (0, 60), (0.5, 0)), [text(theme, 22, INK, wrap=True)]),
        obj("Stars", rect((0, 0), (1, 0), (0, 64), (0, 0), (0.5, 0)), None, star_places),
    ]
    components = [image(PAPER, picture("UI/Common/Button")),
                  {"type": "Engine::Button", "fields": {"targetGraphic": ref(path, "Engine::Image")}},
                  {"type": NS + "FbStageButton", "fields": {"Window": ref("", NS + W), "Stage": number}}]
    column, row = (number - 1) % 3, (number - 1) // 3
    return obj("Stage%d" % number, rect(size=(340, 240), pos=((column - 1) * 360, 105 - row * 265)),
               components, children)


def stage_select():
    P = "PopupStageSelect/Panel/"
    buttons = [stage_button(number, theme, postcard, P + "Stages/Stage%d" % number)
               for number, theme, postcard in stages()]
    grid = obj("Stages", rect((0.5, 0.5), (0.5, 0.5), (1080, 530), (0, -12)), None, buttons)
    level_stars = [ref(P + "Stages/Stage%d/Stars/Star%d/On" % (number, k + 1))
                   for number in range(1, len(buttons) + 1) for k in range(3)]
    stars = {"type": NS + "StarActiveManager", "fields": {"LevelStars": level_stars}}
    return popup_panel("PopupStageSelect", (1120, 680), "스테이지 선택",
                       [grid, close_button(P + "BtnClose", W, "OnClick_StageSelectClose")], [stars])


# --- the game guide --------------------------------------------------------------------------------

def salary_text():
    with open(STAGES_FILE, encoding="utf-8") as handle:
        salaries = sorted({stage["salary"] for stage in json.load(handle)})
    return "{:,}원".format(salaries[0]) if len(salaries) == 1 else "월급"


GUIDE = [
    # Short lines, broken by hand where a young reader pauses (the box is about twenty syllables wide).
    ("주사위 굴리기", "UI/Common/Dice",
     "내 차례가 오면\n'주사위 굴리기' 버튼을 눌러요.\n"
     "주사위 두 개의 눈을 더한 만큼\n내 말이 앞으로 가요.\n"
     "두 눈이 같으면 '더블'! 한 번 더 굴려요.\n"
     "출발 칸을 지날 때마다\n월급 {salary}을 받아요."),
    ("땅 사기", "NodeImgs/서울",
     "주인이 없는 땅에 서면\n먼저 퀴즈가 나와요.\n"
     "퀴즈를 맞히면 땅값이 반으로 줄어요!\n"
     "'땅 사기'를 누르면 내 땅이 돼요.\n"
     "사고 싶지 않으면 '안 살래요'를 눌러요."),
    ("건물 짓기", "UI/RealEstate/Hotel",
     "내 땅에 다시 서면\n건물을 지을 수 있어요.\n"
     "별장, 빌딩, 호텔 순서로\n세 번까지 지어요.\n"
     "건물 하나에 땅값만큼 돈이 들어요.\n"
     "건물이 많을수록 통행료가 비싸져요."),
    ("통행료", "UI/Common/Coin",
     "다른 사람의 땅에 서면\n땅 주인에게 통행료를 내요.\n"
     "이때도 퀴즈가 나와요.\n맞히면 통행료가 반이에요.\n"
     "'통행권'이 있으면\n통행료를 한 번 안 내도 돼요.\n"
     "돈이 모자라면 파산이에요. 조심해요!"),
    ("황금 열쇠", "UI/Chance/Card0",
     "황금 열쇠 칸에 서면\n카드를 한 장 뽑아요.\n"
     "벌금을 내기도 하고\n용돈을 받기도 해요.\n"
     "월급이 오르거나 줄기도 해요.\n"
     "통행권 카드는 가지고 있다가\n통행료를 낼 때 써요."),
    ("적금", "UI/Event/Saving",
     "적금 칸에 서면\n적금 통에 돈을 넣어요.\n"
     "적금 통은 모두가 함께 채워요.\n"
     "정해진 횟수가 차면,\n그때 적금 칸에 선 사람이\n통에 모인 돈을 모두 받아요!"),
    ("여행", "UI/Event/Travel",
     "여행 칸에 서면\n가고 싶은 칸을 골라요.\n"
     "보드에서 칸을 누르면\n내 말이 그곳으로 날아가요."),
    ("휴가", "UI/Vacation/Vacation",
     "휴가 칸에 서면 세 번 동안 쉬어요.\n"
     "쉬는 동안 더블이 나오면\n바로 다시 출발해요."),
    ("게임 끝과 별", "UI/Common/Star",
     "내 차례가 30번 지나거나,\n내가 파산하거나,\n세 명이 파산하면 게임이 끝나요.\n"
     "돈이 가장 많은 사람이 1등이에요.\n"
     "1등은 별 3개, 2등은 별 2개,\n3등은 별 1개를 받아요!\n"
     "모은 별은 스테이지 선택에서 보여요."),
]


def body_text(value):
    """The guide's sentences: large, with air between the lines, for a young reader."""
    component = text(value, 30, INK, "UpperLeft", wrap=True)
    component["fields"]["lineSpacing"] = 1.2
    return component


def guide_page(k, heading, picture_path, body):
    art = picture(picture_path)
    # The guide's pictures are of different shapes: each keeps its own inside a 4:3 frame.
    frame = obj("Frame", rect((0, 1), (0, 1), (360, 270), (40, -24), (0, 1)), [image(PAPER)],
                [obj("Picture", rect(size=(320, 240) if picture_path.startswith(("NodeImgs", "UI/Event", "UI/Vacation",
                                                                                 "UI/Chance"))
                                     else (128, 128)), [image(WHITE if art else GREY, art, False)])])
    return obj("Page%d" % (k + 1), rect((0, 0), (1, 1), (0, -72), (0, -36)), None, [
        frame,
        obj("Heading", rect((0, 1), (1, 1), (-460, 60), (210, -24), (0.5, 1)),
            [text(heading, 38, HEADER, "MiddleLeft", bold=True, wrap=False)]),
        obj("Body", rect((0, 1), (1, 1), (-460, 390), (210, -96), (0.5, 1)),
            [body_text(body.format(salary=salary_text()))]),
    ], active=k == 0)


def guide():
    P = "Guide/Panel/"
    pages = [guide_page(k, *page) for k, page in enumerate(GUIDE)]
    bar = obj("Bar", rect((0, 0), (1, 0), (0, 90), (0, 0), (0.5, 0)), None, [
        button("BtnPrevious", rect((0, 0.5), (0, 0.5), (220, 70), (40, 0), (0, 0.5)), "◀ 이전", BLUE, "FbGuidePages",
               "OnClick_Previous", 30, path_hint=P + "Bar/BtnPrevious", sprite=picture("UI/Common/Button")),
        obj("PageNumber", rect(size=(200, 60)), [text("1 / %d" % len(pages), 30, INK, bold=True, wrap=False)]),
        button("BtnNext", rect((1, 0.5), (1, 0.5), (220, 70), (-40, 0), (1, 0.5)), "다음 ▶", GREEN, "FbGuidePages",
               "OnClick_Next", 30, path_hint=P + "Bar/BtnNext", sprite=picture("UI/Common/ButtonPrimary")),
    ])
    fields = {"Pages": [ref(P + "Pages/Page%d" % (k + 1)) for k in range(len(pages))],
              "PageNumber": ref(P + "Bar/PageNumber", "Engine::Text"), "PreviousButton": ref(P + "Bar/BtnPrevious"),
              "NextButton": ref(P + "Bar/BtnNext")}
    # The guide's own buttons drive its pages, so their bindings target the guide, not the window.
    node = popup_panel("Guide", (1080, 660), "게임 방법",
                       [obj("Pages", stretch(), None, pages), bar,
                        close_button(P + "BtnClose", "FbGuidePages", "Close")],
                       [{"type": NS + "FbGuidePages", "fields": fields}])
    for target in (bar["children"][0], bar["children"][2], node["children"][0]["children"][-1]):
        target["components"][-1]["fields"]["Target"] = ref("Guide", NS + "FbGuidePages")
    return node


# --- the lobby window ------------------------------------------------------------------------------

def title_block():
    """The game's name and its four pawns, at the top of both pages."""
    faces = [obj("Face%d" % (k + 1), rect((0.5, 1), (0.5, 1), (104, 104), ((k - 1.5) * 128, -236), (0.5, 1)),
                 [image(WHITE if picture(face) else GREY, picture(face), False)]) for k, face in enumerate(PAWN_FACES)]
    return [
        obj("Ground", rect((0, 0), (1, 0), (0, 200), (0, 0), (0.5, 0)), [image(GRASS, None, False)]),
        obj("Title", rect((0.5, 1), (0.5, 1), (900, 120), (0, -40), (0.5, 1)),
            [text("페니로드", 96, HEADER, bold=True, wrap=False)]),
        obj("Subtitle", rect((0.5, 1), (0.5, 1), (900, 48), (0, -166), (0.5, 1)),
            [text("돈과 땅을 배우는 보드게임", 34, INK, wrap=False)]),
    ] + faces


def lobby_window():
    prim, plain, danger = picture("UI/Common/ButtonPrimary"), picture("UI/Common/Button"), picture(
        "UI/Common/ButtonDanger")
    cover = obj("Cover", stretch(), [image(SKY, None, False)], title_block() + [
        button("BtnPlay", rect((0.5, 0), (0.5, 0), (460, 110), (0, 230), (0.5, 0)), "게임 시작", GREEN, W,
               "OnClick_Play", 46, path_hint="Cover/BtnPlay", sprite=prim),
        button("BtnExit", rect((0.5, 0), (0.5, 0), (260, 76), (0, 90), (0.5, 0)), "나가기", RED, W, "OnClick_Exit",
               30, path_hint="Cover/BtnExit", sprite=danger),
    ])
    guide_button = button("BtnGameInfo", rect((0.5, 0), (0.5, 0), (260, 76), (-290, 90), (0.5, 0)), "게임 방법", BLUE, W,
                          "OnClick_GameInfo", 30, path_hint="Lobby/BtnGameInfo", sprite=plain)
    with_binding(guide_button, "FbGuidePages", "Open", "Guide")
    lobby = obj("Lobby", stretch(), [image(SKY)], title_block() + [
        button("BtnStageSelect", rect((0.5, 0), (0.5, 0), (460, 110), (0, 230), (0.5, 0)), "스테이지 선택", GREEN, W,
               "OnClick_StageSelectPopup", 44, path_hint="Lobby/BtnStageSelect", sprite=prim),
        guide_button,
        button("BtnOptions", rect((0.5, 0), (0.5, 0), (260, 76), (0, 90), (0.5, 0)), "설정", BLUE, W,
               "OnClick_Options", 30, path_hint="Lobby/BtnOptions", sprite=plain),
        button("BtnExit", rect((0.5, 0), (0.5, 0), (260, 76), (290, 90), (0.5, 0)), "나가기", RED, W, "OnClick_Exit",
               30, path_hint="Lobby/BtnExit", sprite=danger),
    ], active=False)
    # The options popup (its own layout, closed until opened) lies above the lobby's pages.
    fields = {"Setting": {"PopupStageSelect": ref("PopupStageSelect"), "Lobby": ref("Lobby"),
                          "PopupOptions": ref("FbWindow_Options")}}
    root = obj(W, stretch(), [{"type": NS + W, "fields": fields}],
               [cover, lobby, stage_select(), guide(), {"prefab": "Prefabs/Options/FbWindow_Options"}])
    return prefab(root)


def main(argv):
    files = GeneratedFiles("tools/lobby-windows/make_lobby_windows.py")
    files.text(os.path.join(OUT, W + ".prefab"), json.dumps(lobby_window(), ensure_ascii=False, indent=1) + "\n")
    files.own(OUT, "*.prefab")
    return files.finish(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
