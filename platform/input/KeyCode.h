#pragma once

namespace Engine {

/// The keys the engine reports. The set is small on purpose: what the game and its window host use
/// (menus, confirm and cancel, full-screen toggle, arrow navigation, typed letters and digits). The
/// values are dense so the input state can keep them in flat arrays; a host maps its own key codes
/// onto these and drops the rest.
enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    End,
};

/// One past the last key, for tables indexed by key.
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::End) + 1;

/// True for a real key: inside the enumeration and not `None`.
constexpr bool IsKey(KeyCode key) {
    const int value = static_cast<int>(key);
    return value > static_cast<int>(KeyCode::None) && value < kKeyCodeCount;
}

}  // namespace Engine
