#!/usr/bin/env python3
"""Writes the layouts of the match's windows as prefab files:

    resources/Prefabs/Game/FbWindow_BoardGame.prefab   heads-up: turn, timer, roll, players, pause
    resources/Prefabs/Game/FbWindow_RealEstate.prefab  buy / pay / build / complete
    resources/Prefabs/Game/FbWindow_Quiz.prefab        O/X and four-choice pages, explanation
    resources/Prefabs/Game/FbWindow_Chance.prefab      the eight golden-key card pages
    resources/Prefabs/Game/FbWindow_Event.prefab       savings paid in / paid out, travel
    resources/Prefabs/Game/FbWindow_Vacation.prefab    turns left on vacation
    resources/Prefabs/Game/FbWindow_Result.prefab      the match's end: win or lose, stars, money

Laid out for a 1280 x 720 reference screen (the board game canvas scales from it). The five game
windows are nested inside the heads-up layout, above the board's panels and below the pause button
and popup, so that an open window dims the panels and the pupil can still pause (and reset or
leave) while a window is open. Every button
runs its window's OnClick_ handler through an FbClickBinding written here, so the data decides
what each button does. Pictures are used when their file is in the resource folder (the content
pictures); without one a panel falls back to its colour and a text, so the layouts work before the
pictures land. Run again after adding pictures:  python3 tools/game-windows/make_windows.py
(with --check it writes nothing and names every layout that is out of date).
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Keeps the source folders free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))

from generated import GeneratedFiles  # noqa: E402

RESOURCES = os.path.join(ROOT, "resources")
OUT = os.path.join(RESOURCES, "Prefabs", "Game")

NS = "Oskel::Pennyroad::"

# Palette: warm paper panels, strong buttons with white text; state is always also said in words.
CREAM = [1.0, 0.973, 0.906, 1]
PAPER = [1.0, 1.0, 1.0, 1]
INK = [0.16, 0.16, 0.2, 1]
DIM = [0, 0, 0, 0.55]
HEADER = [0.18, 0.36, 0.62, 1]
GREEN = [0.22, 0.6, 0.25, 1]
RED = [0.83, 0.22, 0.2, 1]
BLUE = [0.12, 0.53, 0.9, 1]
GOLD = [0.96, 0.72, 0.1, 1]
GREY = [0.55, 0.55, 0.58, 1]
WHITE = [1, 1, 1, 1]
CLEAR = [1, 1, 1, 0]

PAWN_COLOURS = [[0.898, 0.224, 0.208, 1], [0.118, 0.533, 0.898, 1], [0.263, 0.627, 0.278, 1],
                [0.992, 0.847, 0.208, 1]]
WINDOWS = ["FbWindow_RealEstate", "FbWindow_Quiz", "FbWindow_Chance", "FbWindow_Event", "FbWindow_Vacation"]
PAWN_NAMES = ["나", "컴퓨터 1", "컴퓨터 2", "컴퓨터 3"]

CARD_TEXTS = [
    ("벌금", "벌금 10,000원을 내요."),
    ("용돈", "용돈 20,000원을 받아요."),
    ("모두에게 선물", "모든 사람이 10,000원씩 받아요."),
    ("저축", "적금 통에 한 번 더 저금해요."),
    ("적금 타기", "적금 통에 쌓인 돈을 모두 받아요."),
    ("통행권", "통행료를 한 번 내지 않아도 돼요."),
    ("월급 인상", "월급이 10,000원 올라요."),
    ("월급 삭감", "월급이 10,000원 줄어요."),
]


# The panel and button pictures are 9-slice pictures (their borders in a ".png.json" beside them):
# drawn Sliced, their rounded corners keep their size however large the panel.
SLICED = True
SLICED_PICTURES = {"UI/Common/Panel", "UI/Common/PanelHeader", "UI/Common/Button", "UI/Common/ButtonPrimary",
                   "UI/Common/ButtonDanger", "UI/Common/ButtonDisabled"}


COLOURED_PICTURES = SLICED_PICTURES - {"UI/Common/Button"}


def picture(path):
    """The asset reference of a picture when its file exists, else None."""
    if path in SLICED_PICTURES and not SLICED:
        return None
    return {"asset": path} if os.path.exists(os.path.join(RESOURCES, path + ".png")) else None


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5)):
    anchor_max = anchor_min if anchor_max is None else anchor_max
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (-2 * inset, -2 * inset))


def obj(name, rt, components=None, children=None, active=True):
    node = {"name": name, "rectTransform": rt}
    if not active:
        node["active"] = False
    if components:
        node["components"] = components
    if children:
        node["children"] = children
    return node


def image(color=WHITE, sprite=None, raycast=True):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
        if sprite["asset"] in SLICED_PICTURES:
            fields["type"] = "Sliced"
        if sprite["asset"] in COLOURED_PICTURES:
            fields["color"] = WHITE  # drawn in their own colours; the plain button takes a tint
    return {"type": "Engine::Image", "fields": fields}


def text(value, size=28, color=INK, align="MiddleCenter", bold=False, wrap=True):
    fields = {"text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
              "horizontalOverflow": "Wrap" if wrap else "Overflow", "verticalOverflow": "Overflow"}
    if bold:
        fields["fontStyle"] = "Bold"
    return {"type": "Engine::Text", "fields": fields}


def binding(target_type, method, target_path=""):
    return {"type": NS + "FbClickBinding",
            "fields": {"Target": {"ref": target_path + ":" + NS + target_type}, "Method": method}}


def button(name, rt, label, color, target_type=None, method=None, size=30, path_hint=None, extra=None,
           active=True, sprite=None):
    """A coloured button with a centred label (beside the icon when `extra` holds one); wired to
    `method` of the window's root component."""
    comps = [image(color, sprite), {"type": "Engine::Button",
                                    "fields": {"targetGraphic": {"ref": path_hint + ":Engine::Image"}}}]
    if method:
        comps.append(binding(target_type, method))
    label_rect = stretch(6) if not extra else rect((0, 0), (1, 1), (-60, -12), (26, 0))
    children = [obj("Label", label_rect, [text(label, size, WHITE, bold=True)])]
    if extra:
        children += extra
    return obj(name, rt, comps, children, active)


def panel_window(name, window_type, size, title, body, fields, title_field=None):
    """A full-screen dim overlay (it blocks the board while the window is open) with a panel."""
    header = picture("UI/Common/PanelHeader")
    # Dark on the light header picture, white on the plain dark header.
    header_children = [obj("Title", stretch(8), [text(title, 36, INK if header else WHITE, bold=True)])]
    panel = obj("Panel", rect(size=size), [image(CREAM, picture("UI/Common/Panel"))],
                [obj("Header", rect((0, 1), (1, 1), (0, 72), (0, 0), (0.5, 1)),
                     [image(HEADER, picture("UI/Common/PanelHeader"))], header_children)] + body)
    root = obj(name, stretch(), [image(DIM), {"type": NS + window_type, "fields": fields}], [panel],
               active=False)
    return {"format": "pennyroad-prefab", "version": 1, "root": root}


def ref(path, typ=None):
    return {"ref": path + (":" + typ if typ else "")}


# --- heads-up window ------------------------------------------------------------------------------

def player_panel(k):
    """Player k's panel: what the pawn looks for by name (Rank/…, Money/…, Face, Sad, Finger, Gameover)."""
    corners = [((0, 0), (16, 16), (0, 0)), ((0, 1), (16, -16), (0, 1)), ((1, 1), (-16, -16), (1, 1)),
               ((1, 0), (-16, 16), (1, 0))]
    anchor, pos, pivot = corners[k]
    colour = PAWN_COLOURS[k]
    face = picture("UI/Player/Face%d" % (k + 1))
    sad = picture("UI/Player/Sad%d" % (k + 1))
    finger = picture("UI/Player/Finger")
    gameover = picture("UI/Player/GameOver")
    rank = picture("UI/Rank/Rank%d" % (k + 1))

    # The finger points right: beside the right-hand panels it points at them as drawn, beside the
    # left-hand ones it is mirrored.
    left = k in (0, 1)
    finger_node = obj("Finger", rect((1, 0.5) if left else (0, 0.5), None, (56, 56), (36, 0) if left else (-36, 0)),
                      [image(GOLD if not finger else WHITE, finger, False)],
                      None if finger else [obj("Label", stretch(), [text("▶", 30, INK)])], active=False)
    if left:
        finger_node["transform"] = {"scale": [-1, 1, 1]}

    def stat(label, name, y, icon):
        return obj(name, rect((0, 1), (0, 1), (180, 30), (110, y), (0, 1)), None, [
            obj("Icon", rect((0, 0.5), (0, 0.5), (26, 26), (0, 0), (0, 0.5)), [image(WHITE, icon, False)])
            if icon else obj("Caption", rect((0, 0.5), (0, 0.5), (56, 30), (0, 0), (0, 0.5)),
                             [text(label, 20, GREY, "MiddleLeft")]),
            obj("Value", rect((0, 0), (1, 1), (-34, 0), (34, 0), (0, 0.5)),
                [text("0", 24, INK, "MiddleLeft", True, wrap=False)]),
        ])

    children = [
        obj("Band", rect((0, 0), (0, 1), (10, 0), (0, 0), (0, 0.5)), [image(colour, None, False)]),
        obj("Face", rect((0, 1), (0, 1), (84, 84), (18, -12), (0, 1)), [image(colour if not face else WHITE, face,
                                                                              False)]),
        obj("Sad", rect((0, 1), (0, 1), (84, 84), (18, -12), (0, 1)), [image(GREY, sad, False)], active=False),
        obj("Gameover", rect((0, 1), (0, 1), (120, 48), (0, -40), (0, 1)),
            [image(RED if not gameover else WHITE, gameover, False)],
            [obj("Label", stretch(), [text("탈락", 26, WHITE, bold=True)])] if not gameover else None,
            active=False),
        obj("Name", rect((0, 1), (1, 1), (-170, 30), (110, -6), (0, 1)), [text(PAWN_NAMES[k], 24, INK, "MiddleLeft",
                                                                               True)]),
        obj("Rank", rect((1, 1), (1, 1), (48, 48), (-8, -8), (1, 1)), None,
            [obj("Img", stretch(), [image(WHITE, rank, False)])]),
        stat("돈", "Money", -42, picture("UI/Common/Coin")),
        stat("건물", "House", -76, picture("UI/RealEstate/Villa")),
        stat("땅", "Estate", -110, picture("UI/Common/Star")),
        finger_node,
    ]
    return obj("Player%d" % k, rect(anchor, anchor, (300, 150), pos, pivot), [image([1, 1, 1, 0.92])], children,
               active=False)


def hud():
    W = "FbWindow_BoardGame"
    popup = obj("Popup_Pause", stretch(), [image(DIM)], [
        obj("Panel", rect(size=(520, 500)), [image(CREAM, picture("UI/Common/Panel"))], [
            obj("Title", rect((0, 1), (1, 1), (0, 80), (0, -10), (0.5, 1)), [text("잠깐 멈춤", 40, INK, bold=True)]),
            button("Resume", rect(size=(360, 70), pos=(0, 100)), "계속하기", GREEN, W, "OnClick_Resume",
                   path_hint="Popup_Pause/Panel/Resume", sprite=picture("UI/Common/ButtonPrimary")),
            button("Reset", rect(size=(360, 70), pos=(-0, 10)), "처음부터 다시", BLUE, W, "OnClick_Reset",
                   path_hint="Popup_Pause/Panel/Reset", sprite=picture("UI/Common/Button")),
            button("Options", rect(size=(360, 70), pos=(0, -80)), "설정", GREY, "FbWindow_Options", "Open",
                   path_hint="Popup_Pause/Panel/Options", sprite=picture("UI/Common/Button")),
            button("Close", rect(size=(360, 70), pos=(0, -170)), "로비로 나가기", RED, W, "OnClick_Close",
                   path_hint="Popup_Pause/Panel/Close", sprite=picture("UI/Common/ButtonDanger")),
        ])], active=False)
    # The options open from the popup, above it; binding() names the popup's component by path.
    popup["children"][0]["children"][3]["components"][2] = binding("FbWindow_Options", "Open", "FbWindow_Options")

    banners = []
    for name, file, label, colour in (("MyTurn", "MyTurn", "내 차례!", RED), ("OtherTurn", "OtherTurn", "상대 차례",
                                                                                 BLUE),
                                      ("Double", "Double", "더블! 한 번 더!", GOLD)):
        sprite = picture("UI/Turn/" + file)
        banners.append(obj(name, stretch(), [image(WHITE if sprite else colour, sprite, False)],
                           None if sprite else [obj("Label", stretch(), [text(label, 64, WHITE, bold=True)])],
                           active=False))
    banner = obj("TurnBanner", rect(size=(800, 200), pos=(0, 60)),
                 [{"type": "Engine::CanvasGroup", "fields": {"alpha": 0, "interactable": False,
                                                             "blocksRaycasts": False}},
                  {"type": NS + "FbTurnUI", "fields": {"canvasGroup": ref("TurnBanner", "Engine::CanvasGroup"),
                                                        "Turns": [ref("TurnBanner/MyTurn"),
                                                                  ref("TurnBanner/OtherTurn"),
                                                                  ref("TurnBanner/Double")]}}],
                 banners)

    slots = []
    for k in range(2):
        slots.append(obj("Slot%d" % k, rect((0, 0.5), (0, 0.5), (64, 64), (0, 36 - 72 * k), (0, 0.5)),
                         [image([1, 1, 1, 0.35]), {"type": "Engine::Button",
                                                  "fields": {"targetGraphic": ref("Inventory/Slot%d" % k,
                                                                                  "Engine::Image")}},
                          {"type": NS + "FbListItem_InventorySlot",
                           "fields": {"ItemIcon": ref("Inventory/Slot%d/Icon" % k, "Engine::Image"),
                                      "SelectedBox": ref("Inventory/Slot%d/Selected" % k)}},
                          binding("FbListItem_InventorySlot", "OnClick_Item", "Inventory/Slot%d" % k)],
                         [obj("Icon", stretch(8), [image(CLEAR, None, False)]),
                          obj("Selected", stretch(-4), [image([1, 0.8, 0.1, 0.5], None, False)], active=False)]))
    inventory = obj("Inventory", rect((0, 0.5), (0, 0.5), (64, 140), (16, -10), (0, 0.5)), None,
                    [obj("Caption", rect((0.5, 1), (0.5, 1), (90, 28), (0, 28), (0.5, 1)),
                         [text("아이템", 20, [1, 1, 1, 0.9], bold=True)])] + slots)

    pause_icon = picture("UI/Common/Pause")
    pause_button = button("BtnPause", rect((1, 1), (1, 1), (124, 64), (-328, -20), (1, 1)), "멈춤", GREY, W,
                          "OnClick_Pause", 28, path_hint="BtnPause", sprite=picture("UI/Common/Button"),
                          extra=[obj("Icon", rect((0, 0.5), (0, 0.5), (36, 36), (8, 0), (0, 0.5)),
                                     [image(WHITE, pause_icon, False)])] if pause_icon else None)
    # Left of the turn counter, as the pause button is right of it, clear of every window's panel:
    # normal speed, double, and double with the pawns going straight to their squares; the label
    # names the speed in force.
    speed_button = button("BtnSpeed", rect((0.5, 1), (0.5, 1), (124, 64), (-188, -20), (1, 1)), "속도 1배", GREY,
                          size=22, path_hint="BtnSpeed", sprite=picture("UI/Common/Button"))
    speed_button["components"] += [{"type": NS + "FbSpeedControl",
                                    "fields": {"Label": ref("BtnSpeed/Label", "Engine::Text")}},
                                   binding("FbSpeedControl", "OnClick_Speed", "BtnSpeed")]
    dice_sprite = picture("UI/Common/Dice")
    # On the right, between the two right-hand panels: it covers no square of the board.
    roll = button("BtnDice", rect((1, 0.5), (1, 0.5), (290, 100), (-16, 0), (1, 0.5)), "주사위 굴리기", GREEN, W,
                  "OnClick_RollDice", 38, path_hint="BtnDice", active=False,
                  sprite=picture("UI/Common/ButtonPrimary"),
                  extra=[obj("Dice", rect((0, 0.5), (0, 0.5), (64, 64), (14, 0), (0, 0.5)),
                             [image(WHITE, dice_sprite, False)])] if dice_sprite else None)

    children = [
        obj("TopBar", rect((0.5, 1), (0.5, 1), (360, 96), (0, -10), (0.5, 1)), [image([1, 1, 1, 0.9])], [
            obj("Turn", rect((0, 1), (1, 1), (0, 52), (0, -4), (0.5, 1)), [text("1턴", 40, INK, bold=True)]),
            obj("TimerIcon", rect((0.5, 0), (0.5, 0), (70, 36), (-62, 4), (0.5, 0)), [text("시간", 22, GREY)]),
            obj("TimerGage", rect((0.5, 0), (0.5, 0), (120, 36), (20, 4), (0.5, 0)), [text("0:00", 28, INK)]),
        ]),
        obj("PlayerInfo", stretch(), None, [player_panel(k) for k in range(4)]),
        inventory,
        roll,
        banner,
        obj("Templates", rect(), None, [
            obj("EffectText", rect(size=(240, 40)), [text("+0", 28, [0.9, 0.1, 0.1, 1], bold=True, wrap=False)]),
        ], active=False),
    ] + [{"prefab": "Prefabs/Game/" + name} for name in WINDOWS] + [pause_button, speed_button, popup,
                                                                    {"prefab": "Prefabs/Options/FbWindow_Options"},
                                                                    # Above the pause button: a match
                                                                    # that is over cannot be paused.
                                                                    {"prefab": "Prefabs/Game/FbWindow_Result"}]
    fields = {"BaseSetting": {"Turn": ref("TopBar/Turn", "Engine::Text"), "TimerIcon": ref("TopBar/TimerIcon"),
                              "TimerGage": ref("TopBar/TimerGage", "Engine::Text"), "_btn_dice": ref("BtnDice"),
                              "_prefab_effect_text": ref("Templates/EffectText"),
                              "_root_playerinfo": ref("PlayerInfo")},
              "_Popup_Pause": ref("Popup_Pause")}
    # Escape pauses and resumes, Space rolls: through the same buttons a click presses.
    keys = {"type": NS + "FbMatchKeys",
            "fields": {"PauseButton": ref("BtnPause", "Engine::Button"),
                       "ResumeButton": ref("Popup_Pause/Panel/Resume", "Engine::Button"),
                       "PausePopup": ref("Popup_Pause"), "DiceButton": ref("BtnDice", "Engine::Button")}}
    root = obj("FbWindow_BoardGame", stretch(), [{"type": NS + W, "fields": fields}, keys], children)
    return {"format": "pennyroad-prefab", "version": 1, "root": root}


# --- real estate -----------------------------------------------------------------------------------

def row(name, caption, y, value_size=30):
    return obj(name + "Row", rect((0, 1), (1, 1), (0, 44), (0, y), (0.5, 1)), None, [
        obj("Caption", rect((0, 0), (0.45, 1), (0, 0)), [text(caption, 26, GREY, "MiddleLeft")]),
        obj(name, rect((0.45, 0), (1, 1), (0, 0)), [text("0", value_size, INK, "MiddleRight", True)]),
    ])


def real_estate():
    W = "FbWindow_RealEstate"
    P = "Panel/Body/"

    def btn(name, path, label, colour, method, x, sprite, active=True):
        return button(name, rect((0.5, 0), (0.5, 0), (230, 70), (x, 20), (0.5, 0)), label, colour, W, method, 30,
                      path_hint=path, sprite=sprite, active=active)

    prim, plain, danger = (picture("UI/Common/ButtonPrimary"), picture("UI/Common/Button"),
                           picture("UI/Common/ButtonDanger"))
    buy = obj("BuyRoot", stretch(), None, [
        row("BuyPrice", "땅값", -10), row("SalePrice", "내가 낼 돈", -60), row("UsePrice", "통행료", -110),
        btn("BtnBuy", P + "BuyRoot/BtnBuy", "땅 사기", GREEN, "OnClick_Buy", -125, prim),
        btn("BtnSkip", P + "BuyRoot/BtnSkip", "안 살래요", GREY, "OnClick_Close", 125, plain),
    ], active=False)
    pay = obj("PayRoot", stretch(), None, [
        obj("Note", rect((0, 1), (1, 1), (0, 60), (0, -10), (0.5, 1)),
            [text("다른 사람의 땅이에요. 통행료를 내야 해요.", 24, INK, wrap=True)]),
        row("PayPrice", "통행료", -80, 36),
        btn("BtnPay", P + "PayRoot/BtnPay", "통행료 내기", RED, "OnClick_Buy", -125, danger),
        btn("BtnHipath", P + "PayRoot/BtnHipath", "통행권 쓰기", BLUE, "OnClick_UseHipath", 125, plain),
    ], active=False)
    build_img = obj("BuildImg", rect((0, 1), (0, 1), (96, 96), (0, -6), (0, 1)), [image(WHITE, None, False)])
    build = obj("BuildRoot", stretch(), None, [
        build_img,
        obj("Note", rect((0, 1), (1, 1), (-110, 96), (110, -6), (0, 1)),
            [text("내 땅이에요! 건물을 지으면 통행료가 올라요.", 24, INK, "MiddleLeft")]),
        row("BuildPrice", "건설비", -110), row("BuildPayPrice", "통행료 더하기", -160),
        btn("BtnBuild", P + "BuildRoot/BtnBuild", "건물 짓기", GREEN, "OnClick_Buy", -125, prim),
        btn("BtnSkip", P + "BuildRoot/BtnSkip", "다음에", GREY, "OnClick_Close", 125, plain),
    ], active=False)
    complete = obj("CompleteRoot", stretch(), None, [
        obj("Note", rect((0, 1), (1, 1), (0, 160), (0, -20), (0.5, 1)),
            [text("건물을 모두 지었어요!\n호텔까지 완성!", 32, INK, bold=True)]),
        btn("BtnOK", P + "CompleteRoot/BtnOK", "확인", GREEN, "OnClick_Close", 0, prim),
    ], active=False)
    body = [
        obj("Picture", rect((0, 0.5), (0, 0.5), (384, 288), (24, -30), (0, 0.5)),
            [image(WHITE, None, False)]),
        obj("Body", rect((0, 0), (1, 1), (-460, -110), (206, -36)), None, [buy, pay, build, complete]),
        button("BtnClose", rect((1, 1), (1, 1), (60, 60), (-6, -6), (1, 1)),
               "" if picture("UI/Common/Close") else "X", WHITE if picture("UI/Common/Close") else RED, W,
               "OnClick_Close", 30, path_hint="Panel/BtnClose", sprite=picture("UI/Common/Close")),
    ]
    icons = {k: picture("UI/RealEstate/" + v) for k, v in (("_villa_icon", "Villa"), ("_building_icon", "Building"),
                                                            ("_hotel_icon", "Hotel"))}
    setting = {"_name": ref("Panel/Header/Title", "Engine::Text"), "_img": ref("Panel/Picture", "Engine::Image"),
               "_buy_root": ref(P + "BuyRoot"), "_buy_price": ref(P + "BuyRoot/BuyPriceRow/BuyPrice", "Engine::Text"),
               "_sale_price": ref(P + "BuyRoot/SalePriceRow/SalePrice", "Engine::Text"),
               "_use_price": ref(P + "BuyRoot/UsePriceRow/UsePrice", "Engine::Text"),
               "_btn_buy": ref(P + "BuyRoot/BtnBuy", "Engine::Button"), "_pay_root": ref(P + "PayRoot"),
               "_pay_price": ref(P + "PayRoot/PayPriceRow/PayPrice", "Engine::Text"),
               "_btn_hipath": ref(P + "PayRoot/BtnHipath"), "_build_root": ref(P + "BuildRoot"),
               "_build_img": ref(P + "BuildRoot/BuildImg", "Engine::Image"),
               "_build_price": ref(P + "BuildRoot/BuildPriceRow/BuildPrice", "Engine::Text"),
               "_build_pay_price": ref(P + "BuildRoot/BuildPayPriceRow/BuildPayPrice", "Engine::Text"),
               "_btn_build": ref(P + "BuildRoot/BtnBuild", "Engine::Button"), "_complete_root": ref(P + "CompleteRoot"),
               "_btn_close": ref("Panel/BtnClose"), "_pay_note": ref(P + "PayRoot/Note", "Engine::Text")}
    setting.update({k: v for k, v in icons.items() if v})
    return panel_window("FbWindow_RealEstate", W, (1000, 480), "땅", body, {"Setting": setting})


# --- quiz ----------------------------------------------------------------------------------------

def quiz():
    W = "FbWindow_Quiz"
    Q = "Panel/QuizRoot/"
    options = []
    for k in range(4):
        # Tall enough for three lines: the longest choices of the quiz table take three.
        x = -230 if k % 2 == 0 else 230
        y = 120 if k < 2 else 14
        path = Q + "OptionRoot/Option%d" % (k + 1)
        options.append(obj("Option%d" % (k + 1), rect((0.5, 0), (0.5, 0), (450, 96), (x, y), (0.5, 0)),
                           [image(BLUE, picture("UI/Common/Button")),
                            {"type": "Engine::Button", "fields": {"targetGraphic": ref(path, "Engine::Image")}}],
                           [obj("Number", rect((0, 0.5), (0, 0.5), (50, 50), (10, 0), (0, 0.5)),
                                [image(WHITE, None, False)], [obj("N", stretch(), [text(str(k + 1), 28, BLUE,
                                                                                         bold=True)])]),
                            obj("Label", rect((0, 0), (1, 1), (-80, -8), (30, 0)),
                                [text("", 24, WHITE, "MiddleLeft", True)])]))
    ox = []
    for k, (mark, colour) in enumerate((("O", BLUE), ("X", RED))):
        path = Q + "OXRoot/" + ("BtnO" if k == 0 else "BtnX")
        ox.append(obj("BtnO" if k == 0 else "BtnX", rect((0.5, 0), (0.5, 0), (200, 140), (-140 + 280 * k, 30),
                                                           (0.5, 0)),
                      [image(colour, picture("UI/Common/Button")),
                       {"type": "Engine::Button", "fields": {"targetGraphic": ref(path, "Engine::Image")}}],
                      [obj("Label", stretch(), [text(mark, 96, WHITE, bold=True)])]))
    quiz_root = obj("QuizRoot", rect((0, 0), (1, 1), (-40, -96), (0, -36)), None, [
        obj("Question", rect((0, 1), (1, 1), (-20, 170), (0, -6), (0.5, 1)), [text("", 32, INK, wrap=True)]),
        obj("OptionRoot", stretch(), None, options, active=False),
        obj("OXRoot", stretch(), None, ox, active=False),
    ])

    def mark(name, label, colour, sprite):
        path = "Panel/CommentRoot/" + name
        return obj(name, rect((0, 0.5), (0, 0.5), (300, 340), (10, 0), (0, 0.5)),
                   [image(CLEAR), {"type": "Engine::Button", "fields": {"targetGraphic": ref(path, "Engine::Image")}},
                    binding(W, "OnClick_Dismiss")],
                   [obj("Picture", rect((0.5, 1), (0.5, 1), (240, 240), (0, 0), (0.5, 1)),
                        [image(WHITE if sprite else colour, sprite, False)],
                        None if sprite else [obj("Label", stretch(), [text(label, 60, WHITE, bold=True)])]),
                    button("BtnNext", rect((0.5, 0), (0.5, 0), (240, 70), (0, 0), (0.5, 0)), "다음", GREEN, W,
                           "OnClick_Dismiss", 30, path_hint=path + "/BtnNext",
                           sprite=picture("UI/Common/ButtonPrimary"))], active=False)

    comment_root = obj("CommentRoot", rect((0, 0), (1, 1), (-40, -96), (0, -36)), None, [
        mark("Correct", "정답!", GREEN, picture("UI/Quiz/Correct")),
        mark("Wrong", "오답", RED, picture("UI/Quiz/Wrong")),
        obj("CommentTitle", rect((0, 1), (1, 1), (-340, 50), (160, -10), (0.5, 1)),
            [text("이렇게 알아 두세요", 28, HEADER, "MiddleLeft", True)]),
        # The right answer in words, so a pupil who guessed wrong learns it.
        obj("Answer", rect((0, 1), (1, 1), (-340, 44), (160, -60), (0.5, 1)),
            [text("정답: ", 28, GREEN, "MiddleLeft", True)]),
        obj("Comment", rect((0, 0), (1, 1), (-360, -124), (170, -52)), [text("", 28, INK, "UpperLeft")]),
    ], active=False)
    setting = {"_quiz": ref(Q + "Question", "Engine::Text"),
               "_options": [ref(Q + "OptionRoot/Option%d/Label" % (k + 1), "Engine::Text") for k in range(4)],
               "_option_root": ref(Q + "OptionRoot"),
               "_btn_options": [ref(Q + "OptionRoot/Option%d" % (k + 1), "Engine::Button") for k in range(4)],
               "_ox_root": ref(Q + "OXRoot"),
               "_btn_ox": [ref(Q + "OXRoot/BtnO", "Engine::Button"), ref(Q + "OXRoot/BtnX", "Engine::Button")]}
    popup = {"_quiz_root": ref("Panel/QuizRoot"), "_comment_root": ref("Panel/CommentRoot"),
             "_correct": ref("Panel/CommentRoot/Correct"), "_wrong": ref("Panel/CommentRoot/Wrong"),
             "_comment": ref("Panel/CommentRoot/Comment", "Engine::Text"),
             "_answer": ref("Panel/CommentRoot/Answer", "Engine::Text")}
    return panel_window("FbWindow_Quiz", W, (980, 540), "퀴즈", [quiz_root, comment_root],
                        {"Setting": setting, "Popup": popup})


# --- golden key, event, vacation --------------------------------------------------------------------

def chance():
    W = "FbWindow_Chance"
    pages = []
    for k, (title, body) in enumerate(CARD_TEXTS):
        sprite = picture("UI/Chance/Card%d" % k)
        children = None if sprite else [
            obj("CardTitle", rect((0, 1), (1, 1), (0, 90), (0, -30), (0.5, 1)), [text(title, 48, INK, bold=True)]),
            obj("CardText", rect((0, 0), (1, 1), (-60, -160), (0, -40)), [text(body, 34, INK)]),
        ]
        pages.append(obj("Card%d" % k, rect((0.5, 1), (0.5, 1), (540, 360), (0, -82), (0.5, 1)),
                         [image(WHITE if sprite else [1, 0.93, 0.6, 1], sprite, False)], children, active=False))
    body = pages + [button("BtnOK", rect((0.5, 0), (0.5, 0), (260, 70), (0, 20), (0.5, 0)), "확인", GREEN, W,
                           "OnClick_OK", 32, path_hint="Panel/BtnOK", sprite=picture("UI/Common/ButtonPrimary"))]
    return panel_window("FbWindow_Chance", W, (640, 540), "황금열쇠", body,
                        {"_subwindows": [ref("Panel/Card%d" % k) for k in range(8)]})


def event():
    W = "FbWindow_Event"
    bodies = []
    for name, file, line in (("Saving", "Saving", "적금 통에 돈을 넣었어요!"), ("Recept", "Recept", "적금을 탔어요! 쌓인 돈을 모두 받아요."),
                             ("Travel", "Travel", "여행을 떠나요!\n가고 싶은 칸을 눌러 보세요.")):
        sprite = picture("UI/Event/" + file)
        children = [obj("Picture", rect((0.5, 1), (0.5, 1), (320, 240), (0, 0), (0.5, 1)),
                        [image(WHITE if sprite else [0.85, 0.92, 1, 1], sprite, False)]),
                    # Travel has no amount below, so its two lines take that room and stay clear
                    # of the picture.
                    obj("Line", rect((0, 0), (1, 0), (0, 100) if name == "Travel" else (0, 70),
                                     (0, 5) if name == "Travel" else (0, 60), (0.5, 0)), [text(line, 28, INK)])]
        if name != "Travel":
            children.append(obj("Info", rect((0, 0), (1, 0), (0, 50), (0, 10), (0.5, 0)),
                                [text("", 30, RED, bold=True)]))
        bodies.append(obj(name, rect((0, 0), (1, 1), (-40, -190), (0, -5)), None, children, active=False))
    body = bodies + [button("BtnOK", rect((0.5, 0), (0.5, 0), (260, 70), (0, 20), (0.5, 0)), "확인", GREEN, W,
                            "OnClick_Close", 32, path_hint="Panel/BtnOK", sprite=picture("UI/Common/ButtonPrimary"))]
    setting = {"_title": ref("Panel/Header/Title", "Engine::Text"),
               "_bodies": [ref("Panel/" + n) for n in ("Saving", "Recept", "Travel")],
               "_info": [ref("Panel/Saving/Info", "Engine::Text"), ref("Panel/Recept/Info", "Engine::Text")]}
    return panel_window("FbWindow_Event", W, (640, 540), "적금", body, {"Setting": setting})


def vacation():
    W = "FbWindow_Vacation"
    sprite = picture("UI/Vacation/Vacation")
    body = [
        obj("Picture", rect((0.5, 1), (0.5, 1), (320, 240), (0, -84), (0.5, 1)),
            [image(WHITE if sprite else [0.8, 0.95, 0.85, 1], sprite, False)]),
        obj("Info", rect((0, 0), (1, 0), (0, 50), (0, 150), (0.5, 0)), [text("", 34, RED, bold=True)]),
        obj("Hint", rect((0, 0), (1, 0), (0, 40), (0, 104), (0.5, 0)),
            [text("더블이 나오면 바로 떠날 수 있어요!", 24, INK)]),
        button("BtnOK", rect((0.5, 0), (0.5, 0), (260, 70), (0, 20), (0.5, 0)), "확인", GREEN, W, "OnClick_Close",
               32, path_hint="Panel/BtnOK", sprite=picture("UI/Common/ButtonPrimary")),
    ]
    return panel_window("FbWindow_Vacation", W, (640, 540), "휴가", body,
                        {"Setting": {"_info": ref("Panel/Info", "Engine::Text")}})


# --- result ---------------------------------------------------------------------------------------

def result():
    W = "FbWindow_Result"
    P = "Panel/"
    star = picture("UI/Common/Star")
    stars = []
    for k in range(3):
        x = (k - 1) * 130
        # A faint star holds each place, so the pupil sees how many of the three were earned.
        stars.append(obj("Slot%d" % k, rect((0.5, 1), (0.5, 1), (110, 110), (x, -250), (0.5, 0.5)),
                         [image([1, 1, 1, 0.25] if star else [0.8, 0.8, 0.8, 1], star, False)]))
        stars.append(obj("Star%d" % k, rect((0.5, 1), (0.5, 1), (110, 110), (x, -250), (0.5, 0.5)),
                         [image(WHITE if star else GOLD, star, False)], active=False))
    outcome = [
        obj("Win", rect((0.5, 1), (0.5, 1), (600, 110), (0, -130), (0.5, 0.5)), None,
            [obj("Label", stretch(), [text("이겼어요!", 72, GOLD, bold=True)])], active=False),
        obj("Lose", rect((0.5, 1), (0.5, 1), (600, 110), (0, -130), (0.5, 0.5)), None,
            [obj("Label", stretch(), [text("아쉬워요!", 72, GREY, bold=True)])], active=False),
    ]
    rows = obj("Rows", rect((0.5, 1), (0.5, 1), (460, 170), (0, -320), (0.5, 1)), None, [
        row("Gold", "내 돈", 0, 34), row("Building", "내 땅", -56, 34), row("Correct", "맞힌 퀴즈", -112, 34)])
    buttons = [
        button("BtnRestart", rect((0.5, 0), (0.5, 0), (260, 76), (-145, 24), (0.5, 0)), "다시 하기", BLUE, W,
               "OnClick_Restart", 32, path_hint=P + "BtnRestart", sprite=picture("UI/Common/Button")),
        button("BtnClose", rect((0.5, 0), (0.5, 0), (260, 76), (145, 24), (0.5, 0)), "로비로", GREEN, W,
               "OnClick_Close", 32, path_hint=P + "BtnClose", sprite=picture("UI/Common/ButtonPrimary")),
    ]
    setting = {"_win": ref(P + "Win"), "_lose": ref(P + "Lose"),
               "_stars": [ref(P + "Star%d" % k) for k in range(3)],
               "_gold": ref(P + "Rows/GoldRow/Gold", "Engine::Text"),
               "_building": ref(P + "Rows/BuildingRow/Building", "Engine::Text"),
               "_correct": ref(P + "Rows/CorrectRow/Correct", "Engine::Text")}
    return panel_window("FbWindow_Result", W, (720, 600), "결과", outcome + stars + [rows] + buttons,
                        {"Setting": setting})


def main(argv):
    files = GeneratedFiles("tools/game-windows/make_windows.py")
    for name, build in (("FbWindow_RealEstate", real_estate), ("FbWindow_Quiz", quiz), ("FbWindow_Chance", chance),
                        ("FbWindow_Event", event), ("FbWindow_Vacation", vacation), ("FbWindow_Result", result),
                        ("FbWindow_BoardGame", hud)):
        files.text(os.path.join(OUT, name + ".prefab"), json.dumps(build(), ensure_ascii=False, indent=1) + "\n")
    files.own(OUT, "*.prefab")
    return files.finish(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
