#pragma once
// Keys the engine knows, with their script names ("a", "space", "escape", "left", "f1", ...).

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Backslash, Semicolon, Quote, LeftBracket, RightBracket, BackQuote,
    Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// The canonical script name of a key ("a", "0", "space", "leftshift", ...); "none" for None.
std::string_view KeyName(KeyCode key);

// Case-insensitive; blanks and underscores are ignored, so "Left Shift", "left_shift" and
// "leftshift" are one key. Also takes "enter", "esc", "leftarrow", "ctrl" and "shift" style aliases.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

} // namespace engine
