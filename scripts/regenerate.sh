#!/usr/bin/env bash
# Runs every content generator, in the order their inputs need, writing into the tree:
#   1. tools/content/make_tables.py        estates.py, economy.py -> resources/Data/Board/Stage*.tsv, stages.json
#   2. tools/content/make_quiz.py          quiz_stage*.py -> resources/Data/Quiz.tsv
#   3. tools/content/pictures/make_pictures.py   the estate tables -> postcards; every picture (SVG, PNG)
#   4. tools/boards/make_boards.py         stages.json and the estate tables -> boards, materials
#   5. tools/game-windows/make_windows.py  uses a picture where its PNG exists -> the match windows
#   6. tools/school-windows/make_school_windows.py  uses a picture where its PNG exists -> the
#      school session's layouts (resources/Prefabs/School/)
#   7. tools/lobby-windows/make_lobby_windows.py  stages.json, the estate tables and the pictures
#      -> the lobby's layout (resources/Prefabs/Lobby/)
#   8. tools/opening/make_opening.py      uses the pictures' drawing helpers -> the opening picture
#      (resources/UI/Opening/) and its scene (resources/Scenes/Opening.scene)
#   9. tools/options-window/make_options_window.py  uses a picture where its PNG exists -> the
#      options popup (resources/Prefabs/Options/)
#  10. tools/make-sounds.sh                (sox) -> resources/Sound/, resources/Sfx_Button_Touch.ogg
#  11. tools/make-fuzz-seeds.py            -> the generated seeds of fuzz/corpus/
# scripts/regenerate.sh --check runs every generator's check instead: nothing is written, every
# out-of-date file is named, and it exits 1 when any is (the test suite runs the same checks).
# The fonts under resources/Fonts/ are copies of the system's (scripts/fetch-fonts.sh), not
# committed, so they are not regenerated here.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
check=()
case "${1:-}" in
  "") ;;
  --check) check=(--check) ;;
  *)
    echo "usage: scripts/regenerate.sh [--check]" >&2
    exit 2
    ;;
esac

generators=(
  tools/content/make_tables.py
  tools/content/make_quiz.py
  tools/content/pictures/make_pictures.py
  tools/boards/make_boards.py
  tools/game-windows/make_windows.py
  tools/school-windows/make_school_windows.py
  tools/lobby-windows/make_lobby_windows.py
  tools/opening/make_opening.py
  tools/options-window/make_options_window.py
  tools/make-sounds.sh
  tools/make-fuzz-seeds.py
)

failed=()
for generator in "${generators[@]}"; do
  case "$generator" in
    *.py) python3 "$root/$generator" "${check[@]}" ;;
    *.sh) bash "$root/$generator" "${check[@]}" ;;
  esac
  status=$?
  if [ "$status" -ne 0 ]; then
    failed+=("$generator")
    # A later generator reads what an earlier one writes: writing on from a failed step would
    # build on half-made content. Checking goes on, to name everything out of date at once.
    if [ ${#check[@]} -eq 0 ]; then
      echo "regenerate: $generator failed (exit $status); the generators after it were not run" >&2
      exit 1
    fi
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "regenerate: out of date: ${failed[*]}" >&2
  exit 1
fi
if [ ${#check[@]} -gt 0 ]; then
  echo "regenerate: all generated content is up to date"
else
  echo "regenerate: done; see git status for what changed"
fi
