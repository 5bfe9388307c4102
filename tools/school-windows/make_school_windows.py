#!/usr/bin/env python3
"""Writes the school session's layouts as prefab files:

    resources/Prefabs/School/Session.prefab     the persistent session object: NetworkManager,
                                                PopupManager (with its popup canvas), StarDataManager
                                                and DeepLinkManager, for the game's scene
    resources/Prefabs/School/LogInPanel.prefab  the login panel: id, masked password with its view
                                                button, error box, login, guest and exit buttons

Laid out for a 1280 x 720 reference screen, with the helpers and palette of the match windows
(tools/game-windows/make_windows.py). The session's components sit on the prefab's root because only
a root object survives a scene load; its popup canvas draws above every other canvas. The buttons
are wired by their components when they are created (LogInPanel, PopupManager), so the layouts
only name them. Run again after changing it:  python3 tools/school-windows/make_school_windows.py
(with --check it writes nothing and names every layout that is out of date).
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Keeps the source folders free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.path.insert(0, os.path.join(ROOT, "tools", "game-windows"))

from generated import GeneratedFiles  # noqa: E402
from make_windows import (BLUE, CREAM, DIM, GREEN, GREY, INK, PAPER, RED, WHITE, button, image,  # noqa: E402
                          obj, picture, rect, ref, stretch, text)

OUT = os.path.join(ROOT, "resources", "Prefabs", "School")
NS = "Oskel::Pennyroad::"
ERROR_PINK = [1.0, 0.9, 0.9, 1]
# Above the game's canvases (sorting order 0) and the framework's windows.
POPUP_SORTING_ORDER = 100


def prefab(root):
    return {"format": "pennyroad-prefab", "version": 1, "root": root}


def canvas(sorting_order=0):
    return {"type": "Engine::Canvas", "fields": {"sortingOrder": sorting_order, "scaleMode": "ScaleWithScreenSize",
                                                 "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}}


def plain_button(name, rt, label, colour, path, sprite, active=True, size=30):
    """A button that its component wires itself (no click binding in the data)."""
    return button(name, rt, label, colour, size=size, path_hint=path, sprite=sprite, active=active)


# --- the session object and its popup -------------------------------------------------------------

def session():
    box = "PopupCanvas/PopupBox/"
    panel = obj("Panel", rect(size=(720, 400)), [image(CREAM, picture("UI/Common/Panel"))], [
        obj("Message", rect((0, 1), (1, 1), (-80, 220), (0, -40), (0.5, 1)), [text("", 32, INK, wrap=True)]),
        plain_button("Confirm", rect((0.5, 0), (0.5, 0), (260, 76), (-150, 36), (0.5, 0)), "확인", GREEN,
                     box + "Panel/Confirm", picture("UI/Common/ButtonPrimary")),
        plain_button("Cancel", rect((0.5, 0), (0.5, 0), (260, 76), (150, 36), (0.5, 0)), "취소", GREY,
                     box + "Panel/Cancel", picture("UI/Common/Button"), active=False),
    ])
    popup_box = obj("PopupBox", stretch(), [image(DIM)], [panel], active=False)
    popup_canvas = {"name": "PopupCanvas", "rectTransform": stretch(), "components": [canvas(POPUP_SORTING_ORDER)],
                    "children": [popup_box]}
    components = [
        {"type": NS + "NetworkManager"},
        {"type": NS + "PopupManager",
         "fields": {"popupBox": ref("PopupCanvas/PopupBox"), "message": ref(box + "Panel/Message", "Engine::Text"),
                    "confirmButton": ref(box + "Panel/Confirm"), "cancelButton": ref(box + "Panel/Cancel")}},
        {"type": NS + "StarDataManager"},
        {"type": NS + "DeepLinkManager"},
    ]
    return prefab({"name": "Session", "components": components, "children": [popup_canvas]})


# --- the login panel -------------------------------------------------------------------------------

def input_field(name, path, placeholder, password=False, limit=0):
    fields = {"targetGraphic": ref(path, "Engine::Image"), "textComponent": ref(path + "/Text", "Engine::Text"),
              "placeholder": ref(path + "/Placeholder", "Engine::Text"), "characterLimit": limit}
    if password:
        fields["contentType"] = "Password"
    return obj(name, rect((0.5, 1), (0.5, 1), (520, 72), (0, 0), (0.5, 1)),
               [image(PAPER), {"type": "Engine::InputField", "fields": fields}],
               [obj("Text", stretch(14), [text("", 30, INK, "MiddleLeft", wrap=False)]),
                obj("Placeholder", stretch(14), [text(placeholder, 30, GREY, "MiddleLeft", wrap=False)])])


def at(node, pos):
    node["rectTransform"]["anchoredPosition"] = list(pos)
    return node


def login_panel():
    P = "Panel/"
    id_input = at(input_field("IdInput", P + "IdInput", "아이디", limit=64), (0, -110))
    password = at(input_field("PasswordInput", P + "PasswordInput", "비밀번호", password=True, limit=64), (-50, -200))
    password["rectTransform"]["sizeDelta"] = [420, 72]
    view = plain_button("ViewPassword", rect((0.5, 1), (0.5, 1), (90, 72), (215, -200), (0.5, 1)), "보기", BLUE,
                        P + "ViewPassword", picture("UI/Common/Button"), size=26)
    error_box = obj("ErrorBox", rect((0.5, 1), (0.5, 1), (520, 64), (0, -286), (0.5, 1)), [image(ERROR_PINK)],
                    [obj("ErrorText", stretch(8), [text("", 24, RED, wrap=True)])], active=False)
    buttons = [
        plain_button("LoginButton", rect((0.5, 0), (0.5, 0), (250, 76), (-135, 110), (0.5, 0)), "로그인", GREEN,
                     P + "LoginButton", picture("UI/Common/ButtonPrimary")),
        plain_button("GuestButton", rect((0.5, 0), (0.5, 0), (250, 76), (135, 110), (0.5, 0)), "게스트로 시작", BLUE,
                     P + "GuestButton", picture("UI/Common/Button")),
        plain_button("ExitButton", rect((0.5, 0), (0.5, 0), (250, 64), (0, 30), (0.5, 0)), "나가기", RED,
                     P + "ExitButton", picture("UI/Common/ButtonDanger"), size=26),
    ]
    panel = obj("Panel", rect(size=(640, 600)), [image(CREAM, picture("UI/Common/Panel"))], [
        obj("Title", rect((0, 1), (1, 1), (0, 80), (0, -12), (0.5, 1)), [text("로그인", 40, INK, bold=True)]),
        id_input, password, view, error_box] + buttons)
    fields = {"idInput": ref(P + "IdInput", "Engine::InputField"),
              "passwordInput": ref(P + "PasswordInput", "Engine::InputField"),
              "errorText": ref(P + "ErrorBox/ErrorText", "Engine::Text"), "errorObject": ref(P + "ErrorBox"),
              "loginButton": ref(P + "LoginButton", "Engine::Button"),
              "guestButton": ref(P + "GuestButton", "Engine::Button"),
              "viewPassword": ref(P + "ViewPassword", "Engine::Button"),
              "exitButton": ref(P + "ExitButton", "Engine::Button")}
    return prefab(obj("LogInPanel", stretch(), [image(DIM), {"type": NS + "LogInPanel", "fields": fields}], [panel]))


def main(argv):
    files = GeneratedFiles("tools/school-windows/make_school_windows.py")
    for name, build in (("Session", session), ("LogInPanel", login_panel)):
        files.text(os.path.join(OUT, name + ".prefab"), json.dumps(build(), ensure_ascii=False, indent=1) + "\n")
    files.own(OUT, "*.prefab")
    return files.finish(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
