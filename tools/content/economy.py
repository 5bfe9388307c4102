"""Money of each stage: salary, start money, savings pot and the price ladder of the board.

The values were chosen with simulate.py (see README.md for the table it prints): every stage is
played as a 30-turn match by four pawns, the pupil's first. Later stages are harder: the land is
dearer against the salary and the start money, so the computer pawns run short of cash sooner.

Prices rise along the board by a fixed step from `first_price`; every price and rent is a whole
number of thousands of won, and the rent is `rent_percent` of the price, rounded to 1,000 won.
"""

STAGES = [
    # stage 1
    {"salary": 30000, "start_money": [500000, 500000, 500000, 500000],
     "save_count": 3, "save_money": 10000,
     "first_price": 20000, "price_step": 4000, "rent_percent": 30},
    # stage 2
    {"salary": 30000, "start_money": [490000, 490000, 490000, 490000],
     "save_count": 3, "save_money": 10000,
     "first_price": 21000, "price_step": 4400, "rent_percent": 30},
    # stage 3
    {"salary": 30000, "start_money": [480000, 480000, 480000, 480000],
     "save_count": 3, "save_money": 15000,
     "first_price": 22000, "price_step": 4800, "rent_percent": 30},
    # stage 4
    {"salary": 30000, "start_money": [470000, 470000, 470000, 470000],
     "save_count": 4, "save_money": 15000,
     "first_price": 23000, "price_step": 5200, "rent_percent": 30},
    # stage 5
    {"salary": 30000, "start_money": [460000, 460000, 460000, 460000],
     "save_count": 4, "save_money": 20000,
     "first_price": 24000, "price_step": 5600, "rent_percent": 30},
    # stage 6
    {"salary": 30000, "start_money": [450000, 450000, 450000, 450000],
     "save_count": 5, "save_money": 20000,
     "first_price": 25000, "price_step": 6000, "rent_percent": 30},
]


def round_thousand(value):
    """Nearest whole thousand of won, halves rounded up."""
    return (int(value) + 500) // 1000 * 1000


def prices(stage_economy):
    """(Buy, Royaltie) of the board's twenty estates in board order."""
    result = []
    for k in range(20):
        buy = round_thousand(stage_economy["first_price"] + k * stage_economy["price_step"])
        rent = max(1000, round_thousand(buy * stage_economy["rent_percent"] / 100))
        result.append((buy, rent))
    return result
