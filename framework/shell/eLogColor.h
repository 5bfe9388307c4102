#pragma once

namespace Oskel {

/// Colours of the logger's tagged lines.
enum class eLogColor {
    BLACK = 0,
    RED = 1,
    YELLOW = 2,
    BLUE = 3,
    GRAY = 4,
    GREEN = 5,
    CYAN = 6,
    CLEAR = 7,
    WHITE = 8
};

}  // namespace Oskel
