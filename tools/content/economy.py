"""Money of each stage: salary, start money, savings pot and the price ladder of the board.

The values were chosen with simulate.py (see README.md for the table it prints): every stage is
played as a 30-turn match by four pawns, the pupil's first. Later stages are harder: the land is
dearer against the salary and the start money, so the computer pawns run short of cash sooner.

Prices rise along the board by a fixed step from `first_price`; every price and rent is a whole
number of thousands of won, and the rent is `rent_percent` of the price, rounded to 1,000 won.
"""

STAGES = [
    # stage 1
    {"salary": 30000, "start_money": [300000, 300000, 300000, 300000],
     "save_count": 3, "save_money": 10000,
     "first_price": 20000, "price_step": 4000, "rent_percent": 40},
    # stage 2
    {"salary": 30000, "start_money": [300000, 300000, 300000, 300000],
     "save_count": 3, "save_money": 10000,
     "first_price": 24000, "price_step": 5000, "rent_percent": 40},
    # stage 3
    {"salary": 30000, "start_money": [280000, 280000, 280000, 280000],
     "save_count": 3, "save_money": 15000,
     "first_price": 28000, "price_step": 6000, "rent_percent": 45},
    # stage 4
    {"salary": 30000, "start_money": [260000, 260000, 260000, 260000],
     "save_count": 4, "save_money": 15000,
     "first_price": 32000, "price_step": 7000, "rent_percent": 45},
    # stage 5
    {"salary": 30000, "start_money": [250000, 250000, 250000, 250000],
     "save_count": 4, "save_money": 20000,
     "first_price": 36000, "price_step": 8000, "rent_percent": 50},
    # stage 6
    {"salary": 30000, "start_money": [240000, 240000, 240000, 240000],
     "save_count": 5, "save_money": 20000,
     "first_price": 40000, "price_step": 9000, "rent_percent": 50},
]


def round_thousand(value):
    """Nearest whole thousand of won, halves rounded up."""
    return (int(value) + 500) // 1000 * 1000


def prices(stage_economy):
    """(Buy, Royaltie) of the board's twenty estates in board order."""
    result = []
    for k in range(20):
        buy = stage_economy["first_price"] + k * stage_economy["price_step"]
        rent = max(1000, round_thousand(buy * stage_economy["rent_percent"] / 100))
        result.append((buy, rent))
    return result
