#!/usr/bin/env python3
"""Plays many seeded 30-turn matches per stage and prints how they went.

This is the design tool for economy.py: it plays the match rules of the game (turn loop with
doubles and vacation, salary on the start square, golden keys, savings pot, travel, buying,
building and rent) with four pawns, the pupil's first in turn order. The computer pawns decide
as the board squares decide for them; the pupil is played as the quiz and real estate windows
let a pupil play:

- the quiz is answered right with a chance (--quiz, 0.7 by default);
- unowned land is bought whenever the window allows it: at half price after a right answer;
- rent is paid at half after a right answer, a toll pass is always used instead, and rent the
  pupil cannot pay is not paid (the pupil never goes out); what the pupil pays goes to the owner;
- on own land the next building is built whenever the pupil can pay for it;
- on the travel square the pupil picks a destination (see pick_destination); computer pawns
  do not travel.

    python3 tools/content/simulate.py                 # 4,000 matches per stage
    python3 tools/content/simulate.py --matches 20000 --stage 3 --quiz 0.5
"""

import argparse
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Keeps the source folder free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import economy  # noqa: E402
import estates  # noqa: E402

NODE_COUNT = 32
START, VACATION, SAVING, TRAVEL = 0, 8, 16, 24
GOLDEN_KEYS = {3, 6, 11, 14, 19, 22, 27, 30}
MAX_TURNS = 30


class Pawn:
    def __init__(self, index, money, salary, is_pupil):
        self.index = index
        self.money = money
        self.salary = salary
        self.is_pupil = is_pupil
        self.node = START
        self.hipath = 0
        self.turn_lock = 0
        self.game_over = False

    def add(self, amount):
        self.money += amount

    def pay(self, amount):
        """False, and nothing paid, when the pawn has less than `amount`."""
        if self.money < amount:
            return False
        self.money -= amount
        return True


class Estate:
    def __init__(self, square, buy, rent):
        self.square = square
        self.buy = buy
        self.rent = rent
        self.owner = None
        self.buildings = 0  # villa, building, hotel: 0..3

    def current_rent(self):
        return self.rent * (1 + self.buildings)


class Stats:
    """What happened in one match."""

    def __init__(self):
        self.end = None
        self.pupil_won = False
        self.pupil_place = 0
        self.bought = [0, 0]  # pupil, computer
        self.built = [0, 0]
        self.rents_paid = [0, 0]
        self.rent_money = [0, 0]
        self.rents_unpaid_by_pupil = 0
        self.tolls_used = 0
        self.outs = 0
        self.pupil_turns = 0
        self.quiz_right = 0
        self.quizzes = 0
        self.pupil_money = 0
        self.owned_at_end = 0


class Match:
    def __init__(self, stage_economy, rng, quiz_chance):
        self.rng = rng
        self.quiz_chance = quiz_chance
        self.save_count = stage_economy["save_count"]
        self.save_money = stage_economy["save_money"]
        self.current_save_count = 0
        self.current_save_money = 0
        salary = stage_economy["salary"]
        self.pawns = [Pawn(k, money, salary, k == 0)
                      for k, money in enumerate(stage_economy["start_money"])]
        self.estates = {square: Estate(square, buy, rent)
                        for square, (buy, rent) in zip(estates.ESTATE_SQUARES,
                                                       economy.prices(stage_economy))}
        self.dice = (1, 1)
        self.turn = 0
        self.stats = Stats()

    # -- dice and movement ---------------------------------------------------------------------

    def roll(self):
        self.dice = (self.rng.randint(1, 6), self.rng.randint(1, 6))
        return sum(self.dice)

    def is_double(self):
        return self.dice[0] == self.dice[1]

    def through(self, pawn, square):
        if square == START:
            pawn.add(pawn.salary)

    def step(self, pawn, count):
        for _ in range(count):
            pawn.node = (pawn.node + 1) % NODE_COUNT
            self.through(pawn, pawn.node)

    # -- square actions ------------------------------------------------------------------------

    def quiz(self):
        self.stats.quizzes += 1
        right = self.rng.random() < self.quiz_chance
        if right:
            self.stats.quiz_right += 1
        return right

    def estate_action(self, pawn, estate):
        who = 0 if pawn.is_pupil else 1
        if estate.owner is None:
            if pawn.is_pupil:
                sale = self.quiz()
                price = estate.buy // 2 if sale else estate.buy
            else:
                price = estate.buy
            if pawn.pay(price):
                estate.owner = pawn
                self.stats.bought[who] += 1
        elif estate.owner is pawn:
            if estate.buildings < 3 and pawn.pay(estate.buy):
                estate.buildings += 1
                self.stats.built[who] += 1
        else:
            sale = self.quiz() if pawn.is_pupil else False
            if pawn.hipath > 0:
                pawn.hipath -= 1
                self.stats.tolls_used += 1
                return
            rent = estate.current_rent()
            if sale:
                rent //= 2
            if pawn.pay(rent):
                estate.owner.add(rent)
                self.stats.rents_paid[who] += 1
                self.stats.rent_money[who] += rent
            elif pawn.is_pupil:
                self.stats.rents_unpaid_by_pupil += 1
            elif not pawn.game_over:
                # An out pawn still finishes the rolls of its turn (the game-over flag is only
                # looked at when a turn begins), so it can be caught short a second time.
                pawn.game_over = True
                self.stats.outs += 1

    def chance(self, pawn):
        card = self.rng.randint(0, 7)
        if card == 0:
            pawn.pay(10000)
        elif card == 1:
            pawn.add(20000)
        elif card == 2:
            for other in self.pawns:
                other.add(10000)
        elif card == 3:
            if pawn.pay(self.save_money):
                self.current_save_money += self.save_money
        elif card == 4:
            pawn.add(self.current_save_money)
            self.current_save_money = 0
            self.current_save_count = 0
        elif card == 5:
            pawn.hipath += 1
        elif card == 6:
            pawn.salary += 10000
        elif card == 7:
            pawn.salary = max(0, pawn.salary - 10000)

    def saving(self, pawn):
        self.current_save_count += 1
        if self.current_save_count >= self.save_count:
            pawn.add(self.current_save_money)
            self.current_save_money = 0
            self.current_save_count = 0
        elif pawn.pay(self.save_money):
            self.current_save_money += self.save_money

    def play_action(self, pawn, square):
        if square in self.estates:
            self.estate_action(pawn, self.estates[square])
        elif square in GOLDEN_KEYS:
            self.chance(pawn)
        elif square == SAVING:
            self.saving(pawn)
        elif square == VACATION:
            pawn.turn_lock = 3

    def pick_destination(self, pawn):
        """The square a pupil would tap: the dearest unowned land it can pay for, else its own
        land where it can build, else the start square (salary for the jump and for the square)."""
        free = [e for e in self.estates.values() if e.owner is None and e.buy <= pawn.money]
        if free:
            return max(free, key=lambda e: e.buy).square
        own = [e for e in self.estates.values()
               if e.owner is pawn and e.buildings < 3 and e.buy <= pawn.money]
        if own:
            return max(own, key=lambda e: e.buy).square
        return START

    def node_action(self, pawn):
        square = pawn.node
        self.play_action(pawn, square)
        if square == VACATION:
            self.roll()
            if self.is_double():
                pawn.turn_lock = 0
        elif square == TRAVEL and pawn.is_pupil:
            target = self.pick_destination(pawn)
            if target < square:
                pawn.add(pawn.salary)
            pawn.node = target
            self.through(pawn, target)
            self.play_action(pawn, target)

    # -- the turn loop -------------------------------------------------------------------------

    def game_over_count(self):
        return sum(1 for p in self.pawns if p.game_over)

    def check_end(self):
        if self.game_over_count() > 2:
            return "three out"
        if self.pawns[0].game_over:
            return "pupil out"
        if self.turn >= MAX_TURNS:
            return "30 turns"
        return None

    def play_rolls(self, pawn):
        while True:
            self.step(pawn, self.roll())
            self.node_action(pawn)
            if not self.is_double():
                return

    def play(self):
        current = 0
        while True:
            end = self.check_end()
            if end:
                self.stats.end = end
                break
            pawn = self.pawns[current]
            if not pawn.game_over:
                self.take_turn(pawn)
            current = (current + 1) % len(self.pawns)
        return self.finish()

    def take_turn(self, pawn):
        if pawn.is_pupil:
            self.turn += 1
        if pawn.turn_lock != 0:
            pawn.turn_lock -= 1
        if pawn.turn_lock >= 1:
            # On vacation: only a double frees the pawn, which then rolls and moves.
            self.roll()
            if self.is_double():
                pawn.turn_lock = 0
                self.play_rolls(pawn)
        else:
            self.play_rolls(pawn)

    def finish(self):
        s = self.stats
        ranking = sorted(self.pawns, key=lambda p: -p.money)  # stable: turn order breaks ties
        pupil = self.pawns[0]
        s.pupil_place = ranking.index(pupil) + 1
        s.pupil_won = ranking[0] is pupil and not pupil.game_over
        s.pupil_turns = self.turn
        s.pupil_money = pupil.money
        s.owned_at_end = sum(1 for e in self.estates.values() if e.owner is not None)
        return s


def run_stage(number, matches, quiz_chance, seed, stage_economy=None):
    stage_economy = stage_economy or economy.STAGES[number - 1]
    results = []
    for k in range(matches):
        rng = random.Random(seed * 1_000_003 + number * 100_000 + k)
        results.append(Match(stage_economy, rng, quiz_chance).play())
    return results


def summary(number, results):
    n = len(results)

    def mean(values):
        return sum(values) / n

    ends = {}
    for r in results:
        ends[r.end] = ends.get(r.end, 0) + 1
    return {
        "stage": number,
        "win": 100.0 * sum(r.pupil_won for r in results) / n,
        "stars": mean([4 - r.pupil_place for r in results]),
        "end30": 100.0 * ends.get("30 turns", 0) / n,
        "end3out": 100.0 * ends.get("three out", 0) / n,
        "endpupil": 100.0 * ends.get("pupil out", 0) / n,
        "bought_pupil": mean([r.bought[0] for r in results]),
        "bought_cpu": mean([r.bought[1] for r in results]),
        "owned": mean([r.owned_at_end for r in results]),
        "built_pupil": mean([r.built[0] for r in results]),
        "built_cpu": mean([r.built[1] for r in results]),
        "rents_pupil": mean([r.rents_paid[0] for r in results]),
        "rents_cpu": mean([r.rents_paid[1] for r in results]),
        "unpaid": mean([r.rents_unpaid_by_pupil for r in results]),
        "outs": mean([r.outs for r in results]),
        "any_out": 100.0 * sum(1 for r in results if r.outs > 0) / n,
        "pupil_money": mean([r.pupil_money for r in results]),
    }


COLUMNS = [
    ("stage", "단계", "{:d}"),
    ("win", "승률%", "{:.1f}"),
    ("stars", "별", "{:.2f}"),
    ("end30", "30턴%", "{:.1f}"),
    ("end3out", "3명탈락%", "{:.1f}"),
    ("endpupil", "학생탈락%", "{:.1f}"),
    ("bought_pupil", "구입(학생)", "{:.1f}"),
    ("bought_cpu", "구입(컴)", "{:.1f}"),
    ("owned", "소유", "{:.1f}"),
    ("built_pupil", "건물(학생)", "{:.1f}"),
    ("built_cpu", "건물(컴)", "{:.1f}"),
    ("rents_pupil", "통행료(학생)", "{:.1f}"),
    ("rents_cpu", "통행료(컴)", "{:.1f}"),
    ("unpaid", "못낸통행료", "{:.2f}"),
    ("outs", "탈락", "{:.2f}"),
    ("any_out", "탈락있음%", "{:.1f}"),
    ("pupil_money", "학생돈", "{:,.0f}"),
]


def print_table(rows):
    print("| " + " | ".join(title for _, title, _ in COLUMNS) + " |")
    print("|" + "|".join("---:" for _ in COLUMNS) + "|")
    for row in rows:
        print("| " + " | ".join(fmt.format(row[key]) for key, _, fmt in COLUMNS) + " |")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--matches", type=int, default=4000, help="matches per stage")
    parser.add_argument("--quiz", type=float, default=0.7, help="chance of a right quiz answer")
    parser.add_argument("--seed", type=int, default=1, help="seed of the first match")
    parser.add_argument("--stage", type=int, action="append", help="only this stage (repeatable)")
    # Trial values, to try a change before it goes into economy.py (they apply to every stage
    # played in this run).
    parser.add_argument("--salary", type=int)
    parser.add_argument("--start", type=int, help="start money of every pawn")
    parser.add_argument("--save-count", type=int)
    parser.add_argument("--save-money", type=int)
    parser.add_argument("--first-price", type=int)
    parser.add_argument("--price-step", type=int)
    parser.add_argument("--rent-percent", type=int)
    args = parser.parse_args(argv)
    stages = args.stage or list(range(1, 7))
    rows = []
    for n in stages:
        trial = dict(economy.STAGES[n - 1])
        for key in ("salary", "save_count", "save_money", "first_price", "price_step",
                    "rent_percent"):
            if getattr(args, key) is not None:
                trial[key] = getattr(args, key)
        if args.start is not None:
            trial["start_money"] = [args.start] * 4
        rows.append(summary(n, run_stage(n, args.matches, args.quiz, args.seed, trial)))
    print(f"{args.matches} matches per stage, quiz answered right with chance {args.quiz}, "
          f"seed {args.seed}")
    print()
    print_table(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
