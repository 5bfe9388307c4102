#!/usr/bin/env python3
"""Writes the six estate tables resources/Data/Board/Stage{N}.tsv and tools/content/stages.json.

Sources: estates.py (themes and places) and economy.py (money of each stage). Run it from
anywhere; it writes into the repository it lives in:

    python3 tools/content/make_tables.py          # write the files
    python3 tools/content/make_tables.py --check  # only report whether they are up to date
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Keeps the source folder free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import economy  # noqa: E402
import estates  # noqa: E402
from generated import GeneratedFiles  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BOARD_DIR = os.path.join(ROOT, "resources", "Data", "Board")
STAGES_JSON = os.path.join(HERE, "stages.json")

HEADER = ["Idx", "Name", "Type", "Rank", "Buy", "Royaltie"]


def check_sources():
    if len(estates.STAGES) != 6 or len(economy.STAGES) != 6:
        raise SystemExit("estates.py and economy.py must describe six stages")
    seen = {}
    for number, stage in enumerate(estates.STAGES, start=1):
        names = stage["names"]
        if len(names) != len(estates.ESTATE_SQUARES):
            raise SystemExit(f"stage {number}: {len(names)} names, expected 20")
        for name in names:
            if not name or name != name.strip() or "\t" in name or "\n" in name or '"' in name:
                raise SystemExit(f"stage {number}: unusable name {name!r}")
            if name in seen:
                raise SystemExit(f"{name} is on stage {seen[name]} and stage {number}")
            seen[name] = number


def estate_table(number):
    names = estates.STAGES[number - 1]["names"]
    ladder = economy.prices(economy.STAGES[number - 1])
    lines = ["\t".join(HEADER)]
    for square, name, (buy, rent) in zip(estates.ESTATE_SQUARES, names, ladder):
        rank = estates.RANKS[square // 8]
        lines.append("\t".join([str(square), name, "Estate", rank, str(buy), str(rent)]))
    return "\n".join(lines) + "\n"


def stages_document():
    stages = []
    for number, (place, money) in enumerate(zip(estates.STAGES, economy.STAGES), start=1):
        stages.append({
            "stage": number,
            "theme": place["theme"],
            "salary": money["salary"],
            "saveCount": money["save_count"],
            "saveMoney": money["save_money"],
            "startMoney": list(money["start_money"]),
        })
    # One stage a line keeps the file easy to compare with economy.py.
    lines = [json.dumps(stage, ensure_ascii=False) for stage in stages]
    return "[\n  " + ",\n  ".join(lines) + "\n]\n"


def main(argv):
    check_sources()
    files = GeneratedFiles("tools/content/make_tables.py")
    for n in range(1, 7):
        files.text(os.path.join(BOARD_DIR, f"Stage{n}.tsv"), estate_table(n))
    files.own(BOARD_DIR, "Stage*.tsv")
    files.text(STAGES_JSON, stages_document())
    return files.finish(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
