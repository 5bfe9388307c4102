#!/usr/bin/env python3
"""Writes the quiz table resources/Data/Quiz.tsv from quiz_stage1.py … quiz_stage6.py.

Columns: Quiz City Answer Option1 Option2 Option3 Option4 Comment. City is the estate's name as
the board tables have it. An O/X question has "O" and "X" as Option1 and Option2 and leaves
Option3 and Option4 empty; Answer is "1" for O and "2" for X. A four-choice question gets its
right answer at a place chosen from the question's text (so it does not move when other
questions change) and Answer is that place, 1 to 4.

The table is refused (nothing written) when an estate has fewer than three questions or lacks an
O/X or a four-choice one, a question names a place that is no estate or does not mention its
own place, a cell holds a tab, a line break or a double quote, a choice repeats, or a question
text appears twice. Two rules keep a pupil from winning by pattern instead of knowledge: in each
stage between 40 % and 60 % of the O/X statements are true (a pupil who always presses O must
not be right nine times in ten), and the right answer of a four-choice question shares no word
with the question that none of the wrong answers has (the right answer would be the one option
that echoes the question).

    python3 tools/content/make_quiz.py            # write the table
    python3 tools/content/make_quiz.py --check    # only report whether it is up to date
"""

import importlib
import os
import re
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# Keeps the source folder free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import estates  # noqa: E402
from generated import GeneratedFiles  # noqa: E402
from quiz_types import OX, Choice  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
QUIZ_TSV = os.path.join(ROOT, "resources", "Data", "Quiz.tsv")
HEADER = ["Quiz", "City", "Answer", "Option1", "Option2", "Option3", "Option4", "Comment"]


# The share of true O/X statements a stage may have, either way.
OX_SHARE_LIMIT = 0.6


class QuizError(Exception):
    pass


def words(text):
    """The words of a choice that could echo a question: two syllables or more, split at blanks and
    punctuation; a word is looked for inside the question's words, which carry particles."""
    return [w for w in re.split(r"[\s,.·()~/]+", text) if len(w) >= 2]


def giveaway_words(question):
    """Words of the right answer that the question repeats and no wrong answer has."""
    return [w for w in words(question.answer)
            if w in question.quiz and not any(w in wrong for wrong in question.wrong)]


def check_ox_balance(number, questions):
    """Refuses a stage whose O/X statements lean to one answer."""
    ox = [q for listed in questions.values() for q in listed if isinstance(q, OX)]
    if not ox:
        return
    true = sum(1 for q in ox if q.right)
    share = true / len(ox)
    if share > OX_SHARE_LIMIT or share < 1 - OX_SHARE_LIMIT:
        raise QuizError(f"stage {number}: {true} of {len(ox)} O/X statements are true (O) and "
                        f"{len(ox) - true} false (X); keep each answer between "
                        f"{1 - OX_SHARE_LIMIT:.0%} and {OX_SHARE_LIMIT:.0%}")


def check_cell(city, text):
    if not isinstance(text, str) or not text.strip():
        raise QuizError(f"{city}: empty text")
    if text != text.strip():
        raise QuizError(f"{city}: blanks around {text!r}")
    for bad, what in (("\t", "a tab"), ("\n", "a line feed"), ("\r", "a carriage return"),
                      ('"', "a double quote")):
        if bad in text:
            raise QuizError(f"{city}: {what} in {text!r}")


def row(city, question):
    check_cell(city, question.quiz)
    check_cell(city, question.comment)
    if city not in question.quiz:
        raise QuizError(f"{city}: the question does not name its place: {question.quiz}")
    # The quiz window paints every occurrence of the name red: a one-syllable name must not
    # turn up inside other words of its question.
    if len(city) == 1 and question.quiz.count(city) != 1:
        raise QuizError(f"{city}: the name occurs more than once in {question.quiz}")
    if isinstance(question, OX):
        if not isinstance(question.right, bool):
            raise QuizError(f"{city}: O/X answer must be True or False")
        return [question.quiz, city, "1" if question.right else "2", "O", "X", "", "",
                question.comment]
    if isinstance(question, Choice):
        if len(question.wrong) != 3:
            raise QuizError(f"{city}: a four-choice question needs three wrong answers")
        choices = [question.answer, *question.wrong]
        for choice in choices:
            check_cell(city, choice)
        if len(set(choices)) != 4:
            raise QuizError(f"{city}: a choice repeats in {question.quiz}")
        echoed = giveaway_words(question)
        if echoed:
            raise QuizError(f"{city}: the right answer {question.answer!r} repeats "
                            f"{', '.join(echoed)} of its question and no wrong answer does: "
                            f"{question.quiz}")
        place = zlib.crc32(question.quiz.encode("utf-8")) % 4
        options = list(question.wrong)
        options.insert(place, question.answer)
        return [question.quiz, city, str(place + 1), *options, question.comment]
    raise QuizError(f"{city}: unknown question kind {type(question).__name__}")


def table_rows():
    rows = []
    seen = set()
    for number, stage in enumerate(estates.STAGES, start=1):
        questions = importlib.import_module(f"quiz_stage{number}").QUESTIONS
        names = stage["names"]
        extra = set(questions) - set(names)
        if extra:
            raise QuizError(f"stage {number}: questions for places not on the board: "
                            + ", ".join(sorted(extra)))
        check_ox_balance(number, questions)
        for city in names:
            listed = questions.get(city, [])
            if len(listed) < 3:
                raise QuizError(f"stage {number}: {city} has {len(listed)} questions, needs 3")
            if not any(isinstance(q, OX) for q in listed):
                raise QuizError(f"stage {number}: {city} has no O/X question")
            if not any(isinstance(q, Choice) for q in listed):
                raise QuizError(f"stage {number}: {city} has no four-choice question")
            for question in listed:
                if question.quiz in seen:
                    raise QuizError(f"{city}: the question appears twice: {question.quiz}")
                seen.add(question.quiz)
                rows.append(row(city, question))
    return rows


def table_text(rows):
    return "\n".join("\t".join(cells) for cells in [HEADER, *rows]) + "\n"


def main(argv):
    try:
        rows = table_rows()
    except QuizError as error:
        print(f"make_quiz: {error}", file=sys.stderr)
        return 2
    ox = sum(1 for r in rows if r[5] == "")
    print(f"make_quiz: {len(rows)} questions ({ox} O/X, {len(rows) - ox} four-choice)")
    files = GeneratedFiles("tools/content/make_quiz.py")
    files.text(QUIZ_TSV, table_text(rows))
    return files.finish(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
