"""The two kinds of quiz question the quiz sources are written in (see make_quiz.py)."""

from typing import NamedTuple, Tuple


class OX(NamedTuple):
    """A statement the pupil marks O (true) or X (false)."""
    quiz: str
    right: bool
    comment: str


class Choice(NamedTuple):
    """A four-choice question: the right answer and three wrong ones."""
    quiz: str
    answer: str
    wrong: Tuple[str, str, str]
    comment: str
