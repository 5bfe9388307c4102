#!/usr/bin/env python3
"""Writes the options popup as a prefab file:

    resources/Prefabs/Options/FbWindow_Options.prefab   music and effect volumes, large text,
                                                         pausing when the window loses the focus,
                                                         close

A full-screen dimmed popup (it blocks what is below while open) for a 1280 x 720 reference screen,
with the helpers and palette of the match windows (tools/game-windows/make_windows.py). It opens by
being activated, so any layout can place it and open it through a reference: the match's pause
popup nests it and opens it from its "설정" button. Every button runs the popup's OnClick_ handler
through an FbClickBinding written here. Run again after changing it:
python3 tools/options-window/make_options_window.py  (with --check it writes nothing and names the
file when it is out of date).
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
from make_windows import (BLUE, CREAM, DIM, GREEN, GREY, INK, button, image, obj, picture, rect,  # noqa: E402
                          ref, text)

OUT = os.path.join(ROOT, "resources", "Prefabs", "Options")
NS = "Oskel::Pennyroad::"
W = "FbWindow_Options"


def row(name, caption, y, controls):
    """A caption on the left and its controls on the right of one row of the panel."""
    return obj(name, rect((0, 1), (1, 1), (-60, 70), (0, y), (0.5, 1)), None,
               [obj("Caption", rect((0, 0), (0.5, 1), (0, 0)), [text(caption, 28, INK, "MiddleLeft", True)])]
               + controls)


def volume_row(name, caption, y, down, up):
    path = "Panel/" + name + "/"
    plain = picture("UI/Common/Button")
    return row(name, caption, y, [
        button("Down", rect((1, 0.5), (1, 0.5), (64, 60), (-196, 0), (1, 0.5)), "-", BLUE, W, down, 36,
               path_hint=path + "Down", sprite=plain),
        obj("Value", rect((1, 0.5), (1, 0.5), (120, 60), (-72, 0), (1, 0.5)), [text("100%", 28, INK, bold=True)]),
        button("Up", rect((1, 0.5), (1, 0.5), (64, 60), (0, 0), (1, 0.5)), "+", BLUE, W, up, 36,
               path_hint=path + "Up", sprite=plain),
    ])


def switch_row(name, caption, y, method):
    return row(name, caption, y, [
        button("Switch", rect((1, 0.5), (1, 0.5), (160, 60), (0, 0), (1, 0.5)), "켜짐", GREEN, W, method, 28,
               path_hint="Panel/" + name + "/Switch", sprite=picture("UI/Common/ButtonPrimary")),
    ])


def options():
    panel = obj("Panel", rect(size=(640, 540)), [image(CREAM, picture("UI/Common/Panel"))], [
        obj("Title", rect((0, 1), (1, 1), (0, 80), (0, -10), (0.5, 1)), [text("설정", 40, INK, bold=True)]),
        volume_row("Music", "배경 음악", -100, "OnClick_MusicDown", "OnClick_MusicUp"),
        volume_row("Effect", "효과음", -180, "OnClick_EffectDown", "OnClick_EffectUp"),
        switch_row("LargeText", "큰 글씨", -260, "OnClick_LargeText"),
        switch_row("FocusPause", "창을 벗어나면 멈춤", -340, "OnClick_FocusPause"),
        button("Close", rect((0.5, 0), (0.5, 0), (260, 70), (0, 24), (0.5, 0)), "닫기", GREY, W, "OnClick_Close", 30,
               path_hint="Panel/Close", sprite=picture("UI/Common/Button")),
    ])
    setting = {"_music": ref("Panel/Music/Value", "Engine::Text"),
               "_effect": ref("Panel/Effect/Value", "Engine::Text"),
               "_large_text": ref("Panel/LargeText/Switch/Label", "Engine::Text"),
               "_focus_pause": ref("Panel/FocusPause/Switch/Label", "Engine::Text")}
    root = obj(W, rect((0, 0), (1, 1), (0, 0)), [image(DIM), {"type": NS + W, "fields": {"Setting": setting}}],
               [panel], active=False)
    return {"format": "pennyroad-prefab", "version": 1, "root": root}


def main(argv):
    files = GeneratedFiles("tools/options-window/make_options_window.py")
    files.text(os.path.join(OUT, W + ".prefab"), json.dumps(options(), ensure_ascii=False, indent=1) + "\n")
    files.own(OUT, "*.prefab")
    return files.finish(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
