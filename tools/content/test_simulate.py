#!/usr/bin/env python3
"""Checks that simulate.py plays the match rules the game has (python3 test_simulate.py)."""

import os
import random
import sys
import unittest

# Keeps the source folder free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import economy  # noqa: E402
import simulate  # noqa: E402


class ScriptedDice(random.Random):
    """Dice that throw the given faces in order; every other draw comes from a seeded source."""

    def __init__(self, faces, quiz_right=True):
        super().__init__(5)
        self.faces = list(faces)
        self.quiz_right = quiz_right

    def randint(self, a, b):
        if (a, b) == (1, 6):
            return self.faces.pop(0)
        return super().randint(a, b)

    def random(self):
        return 0.0 if self.quiz_right else 1.0


def match(faces=(), quiz_right=True, **changes):
    stage = dict(economy.STAGES[0])
    stage.update(changes)
    return simulate.Match(stage, ScriptedDice(faces, quiz_right), quiz_chance=0.5)


class RentAndLandTest(unittest.TestCase):
    def test_rent_grows_with_every_building_and_goes_to_the_owner(self):
        m = match()
        owner, payer = m.pawns[1], m.pawns[2]
        land = m.estates[5]
        land.owner, land.buildings = owner, 2
        before_owner, before_payer = owner.money, payer.money
        m.estate_action(payer, land)
        self.assertEqual(payer.money, before_payer - 3 * land.rent)
        self.assertEqual(owner.money, before_owner + 3 * land.rent)

    def test_a_computer_pawn_short_of_the_rent_goes_out_and_the_owner_gets_nothing(self):
        m = match()
        owner, payer = m.pawns[1], m.pawns[2]
        land = m.estates[31]
        land.owner = owner
        payer.money = land.rent - 1
        before_owner = owner.money
        m.estate_action(payer, land)
        self.assertTrue(payer.game_over)
        self.assertEqual(payer.money, land.rent - 1)
        self.assertEqual(owner.money, before_owner)

    def test_the_pupil_pays_half_after_a_right_answer_and_is_never_out(self):
        m = match(quiz_right=True)
        pupil, owner = m.pawns[0], m.pawns[1]
        land = m.estates[31]
        land.owner, land.buildings = owner, 1
        before = pupil.money
        m.estate_action(pupil, land)
        self.assertEqual(pupil.money, before - (2 * land.rent) // 2)
        pupil.money = 0
        m.estate_action(pupil, land)
        self.assertFalse(pupil.game_over)
        self.assertEqual(m.stats.rents_unpaid_by_pupil, 1)

    def test_toll_passes_waive_one_rent_each(self):
        m = match()
        payer, land = m.pawns[2], m.estates[9]
        land.owner = m.pawns[1]
        payer.hipath = 2
        before = payer.money
        m.estate_action(payer, land)
        m.estate_action(payer, land)
        self.assertEqual((payer.money, payer.hipath), (before, 0))

    def test_computer_buys_with_exactly_the_price_and_builds_at_the_price_again(self):
        m = match()
        cpu, land = m.pawns[1], m.estates[4]
        cpu.money = land.buy
        m.estate_action(cpu, land)
        self.assertIs(land.owner, cpu)
        self.assertEqual(cpu.money, 0)
        cpu.money = 4 * land.buy
        for _ in range(4):
            m.estate_action(cpu, land)
        self.assertEqual((land.buildings, cpu.money), (3, land.buy))

    def test_the_pupil_buys_at_half_price_after_a_right_answer(self):
        m = match(quiz_right=True)
        pupil, land = m.pawns[0], m.estates[7]
        before = pupil.money
        m.estate_action(pupil, land)
        self.assertEqual(pupil.money, before - land.buy // 2)


class SquaresTest(unittest.TestCase):
    def test_the_savings_pot_pays_out_on_the_visit_that_reaches_the_count(self):
        m = match(save_count=3, save_money=10000)
        a, b = m.pawns[1], m.pawns[2]
        m.saving(a)
        m.saving(b)
        self.assertEqual(m.current_save_money, 20000)
        before = a.money
        m.saving(a)
        self.assertEqual(a.money, before + 20000)
        self.assertEqual((m.current_save_money, m.current_save_count), (0, 0))

    def test_card_two_pays_pawns_that_are_out_too(self):
        m = match()
        m.pawns[3].game_over = True
        before = [p.money for p in m.pawns]
        m.rng.randint = lambda a, b: 2
        m.chance(m.pawns[1])
        self.assertEqual([p.money for p in m.pawns], [x + 10000 for x in before])

    def test_a_travel_jump_to_the_start_pays_the_salary_twice(self):
        m = match()
        pupil = m.pawns[0]
        pupil.node = simulate.TRAVEL
        pupil.money = 0  # nothing to buy or build: the pupil flies to the start
        m.node_action(pupil)
        self.assertEqual(pupil.node, simulate.START)
        self.assertEqual(pupil.money, 2 * pupil.salary)

    def test_passing_the_start_pays_the_salary(self):
        m = match()
        pawn = m.pawns[1]
        pawn.node = 30
        before = pawn.money
        m.step(pawn, 7)
        self.assertEqual((pawn.node, pawn.money), (5, before + pawn.salary))


class TurnLoopTest(unittest.TestCase):
    def test_vacation_locks_two_turns_and_a_double_frees_the_pawn(self):
        m = match(faces=[2, 3, 1, 2,  # 3 + 5: vacation, the escape throw is no double
                         4, 5,        # first locked turn: no double
                         6, 6, 1, 2])  # second locked turn: a double frees it, it rolls 3
        pupil = m.pawns[0]
        pupil.node = 3
        m.take_turn(pupil)
        self.assertEqual((pupil.node, pupil.turn_lock), (simulate.VACATION, 3))
        m.take_turn(pupil)
        self.assertEqual((pupil.node, pupil.turn_lock), (simulate.VACATION, 2))
        m.take_turn(pupil)
        self.assertEqual((pupil.node, pupil.turn_lock), (11, 0))
        self.assertEqual(m.turn, 3)
        self.assertEqual(m.rng.faces, [])

    def test_a_double_thrown_to_leave_vacation_on_arrival_gives_another_roll(self):
        m = match(faces=[4, 4, 3, 3, 1, 2])  # 0 + 8: vacation; escape double; then 3 more
        cpu = m.pawns[1]
        m.take_turn(cpu)
        self.assertEqual((cpu.node, cpu.turn_lock), (11, 0))
        self.assertEqual(m.rng.faces, [])

    def test_the_match_ends_after_the_pupils_thirtieth_turn(self):
        m = simulate.Match(economy.STAGES[0], random.Random(3), 0.7)
        stats = m.play()
        if stats.end == "30 turns":
            self.assertEqual(stats.pupil_turns, 30)
        else:
            self.assertGreater(m.game_over_count(), 2)


if __name__ == "__main__":
    unittest.main()
