#!/usr/bin/env python3
"""Checks the rules by which the quiz and picture generators refuse content a pupil could beat by
pattern instead of knowledge: O/X statements that lean to one answer, a right answer that alone
echoes its question, and postcards that show one landmark drawing (or one drawing recoloured).
Their --check runs over the committed content in the suite; this shows that each rule catches the
fault it is there for and lets fair content through.

    python3 tools/content/test_content_rules.py
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "pictures"))

import make_pictures  # noqa: E402
import make_quiz  # noqa: E402
from quiz_types import OX, Choice  # noqa: E402


def statements(true, false):
    """A stage's questions with `true` O statements and `false` X statements, one place each."""
    answers = [True] * true + [False] * false
    return {f"곳{i}": [OX(f"곳{i}은 문장 {i}입니다.", right, "설명입니다.")] for i, right in enumerate(answers)}


class OXBalanceTest(unittest.TestCase):
    def test_a_stage_leaning_past_sixty_forty_is_refused_either_way(self):
        for true, false, refused in ((18, 2, True), (7, 3, True), (3, 7, True), (6, 4, False),
                                     (4, 6, False), (10, 10, False), (11, 10, False)):
            with self.subTest(true=true, false=false):
                if refused:
                    with self.assertRaisesRegex(make_quiz.QuizError, rf"stage 3: {true} of {true + false}"):
                        make_quiz.check_ox_balance(3, statements(true, false))
                else:
                    make_quiz.check_ox_balance(3, statements(true, false))

    def test_four_choice_questions_do_not_count(self):
        questions = statements(6, 4)
        questions["곳0"].append(Choice("곳0의 문제일까요?", "가나", ("다라", "마바", "사아"), "설명입니다."))
        make_quiz.check_ox_balance(1, questions)


class GiveawayTest(unittest.TestCase):
    CASES = [
        # (question, right answer, wrong answers, the words that give it away)
        ("해마다 가을 부산에서 열리는 영화 축제는 무엇일까요?", "부산 국제 영화제",
         ("칸 영화제", "베를린 국제 영화제", "베네치아 국제 영화제"), ["부산"]),
        ("수원에 쌓은 성은 무엇일까요?", "수원 화성", ("남한산성", "공산성", "진주성"), ["수원"]),
        # A word every option has, or one a wrong answer shares, points at no option.
        ("오슬로에서 시상식을 여는 노벨상은 무엇일까요?", "노벨 평화상",
         ("노벨 문학상", "노벨 물리학상", "노벨 화학상"), []),
        ("브뤼셀에 본부를 둔, 여러 나라가 모인 기구는 무엇일까요?", "유럽 연합(EU)",
         ("국제 연합(UN)", "아프리카 연합(AU)", "동남아시아 국가 연합(ASEAN)"), []),
        ("경주는 옛날 어느 나라의 수도였을까요?", "신라", ("백제", "고구려", "조선"), []),
    ]

    def test_the_right_answer_alone_echoing_the_question(self):
        for quiz, answer, wrong, echoed in self.CASES:
            with self.subTest(answer=answer):
                self.assertEqual(make_quiz.giveaway_words(Choice(quiz, answer, wrong, "설명입니다.")), echoed)

    def test_a_giveaway_question_is_refused(self):
        question = Choice("해마다 가을 부산에서 열리는 영화 축제는 무엇일까요?", "부산 국제 영화제",
                          ("칸 영화제", "베를린 국제 영화제", "베네치아 국제 영화제"), "설명입니다.")
        with self.assertRaisesRegex(make_quiz.QuizError, "repeats 부산"):
            make_quiz.row("부산", question)


class LookAlikePostcardsTest(unittest.TestCase):
    def setUp(self):
        drawings = dict(make_pictures.LANDMARK_DRAWINGS)
        drawings["tower_red"] = lambda: make_pictures.lm_eiffel("#E53935", "#FFFFFF")
        saved = make_pictures.LANDMARK_DRAWINGS
        make_pictures.LANDMARK_DRAWINGS = drawings
        self.addCleanup(setattr, make_pictures, "LANDMARK_DRAWINGS", saved)

    def test_shared_and_recoloured_drawings_are_found(self):
        cases = [
            ({"가": "eiffel", "나": "colosseum"}, []),
            ({"가": "eiffel", "나": "eiffel", "다": "colosseum"}, [["가", "나"]]),
            ({"가": "eiffel", "나": "tower_red"}, [["가", "나"]]),  # the same tower recoloured
            ({"가": "skyline", "나": "spire"}, []),  # one function, a different drawing
            ({"가": "emblem", "나": "emblem"}, []),  # the stand-in is warned about instead
            ({"다": "moai", "라": "moai", "가": "eiffel", "나": "eiffel"}, [["가", "나"], ["다", "라"]]),
        ]
        for kinds, twins in cases:
            with self.subTest(kinds=kinds):
                self.assertEqual(make_pictures.look_alikes(kinds), twins)

    def test_the_boards_postcards_are_all_different(self):
        names = {name for name, _ in make_pictures.read_estates()}
        self.assertEqual(make_pictures.look_alikes({n: k for n, k in make_pictures.LANDMARKS.items() if n in names}), [])


if __name__ == "__main__":
    unittest.main()
