"""The six boards: one theme per stage, twenty real places each, cheapest first.

Names are written as a Korean school atlas writes them (the standard loanword spelling, with
"산", "섬", "폭포" joined to a foreign name). Each list runs in board order: the first five go on
the first side (Orange), the next five on the second (Green), then Purple, then Red, so the
colour bands follow the price as it rises along the board.

Every name here must also have its questions in quiz_*.py: the quiz generator refuses to write
a table that leaves a name without questions.
"""

# The board squares that carry an estate, in board order (8 squares a side: corner, estate,
# estate, golden key, estate, estate, golden key, estate).
ESTATE_SQUARES = [1, 2, 4, 5, 7, 9, 10, 12, 13, 15, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31]

# Colour band of each side of the board, side 0 first.
RANKS = ["Orange", "Green", "Purple", "Red"]

STAGES = [
    {
        "theme": "대한민국의 도시",
        "names": [
            "공주", "안동", "춘천", "강릉", "전주",
            "경주", "여수", "포항", "청주", "창원",
            "수원", "세종", "제주", "광주", "대전",
            "울산", "대구", "인천", "부산", "서울",
        ],
    },
    {
        "theme": "아시아의 도시",
        "names": [
            "울란바토르", "비엔티안", "프놈펜", "카트만두", "타슈켄트",
            "하노이", "호찌민", "마닐라", "쿠알라룸푸르", "방콕",
            "뭄바이", "뉴델리", "리야드", "두바이", "싱가포르",
            "교토", "오사카", "상하이", "베이징", "도쿄",
        ],
    },
    {
        "theme": "유럽의 도시",
        "names": [
            "헬싱키", "오슬로", "코펜하겐", "스톡홀름", "더블린",
            "프라하", "부다페스트", "빈", "아테네", "리스본",
            "암스테르담", "브뤼셀", "베를린", "마드리드", "모스크바",
            "바르셀로나", "베네치아", "로마", "파리", "런던",
        ],
    },
    {
        "theme": "아메리카의 도시",
        "names": [
            "키토", "아바나", "보고타", "리마", "산티아고",
            "브라질리아", "부에노스아이레스", "상파울루", "리우데자네이루", "멕시코시티",
            "오타와", "몬트리올", "토론토", "밴쿠버", "시카고",
            "호놀룰루", "로스앤젤레스", "샌프란시스코", "워싱턴 D.C.", "뉴욕",
        ],
    },
    {
        "theme": "아프리카와 오세아니아의 도시",
        "names": [
            "튀니스", "다카르", "아크라", "킨샤사", "아디스아바바",
            "마라케시", "카사블랑카", "라고스", "나이로비", "요하네스버그",
            "케이프타운", "카이로", "수바", "웰링턴", "오클랜드",
            "퀸스타운", "퍼스", "캔버라", "멜버른", "시드니",
        ],
    },
    {
        "theme": "세계의 명소",
        "names": [
            "울루루", "이스터섬", "페트라", "앙코르와트", "마추픽추",
            "킬리만자로산", "빅토리아폭포", "갈라파고스제도", "나이아가라폭포", "그랜드캐니언",
            "타지마할", "만리장성", "스톤헨지", "파르테논 신전", "피사의 사탑",
            "콜로세움", "자유의 여신상", "기자 피라미드", "에베레스트산", "에펠탑",
        ],
    },
]
