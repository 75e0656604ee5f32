/*
 * Converts between key codes and their script names. Both directions share one name table indexed
 * by the enum value, and a second table adds spellings that are accepted when reading but are not
 * returned by KeyName. Lookup first folds the text to lower case without blanks or underscores,
 * then compares it exactly, so entries in both tables must already be in that folded form to be
 * found.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {

// Entries follow the order of the KeyCode enum, since the position is the code. A key added to the
// enum needs its name at the same place here, or later keys take the wrong names.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "none",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "return", "escape", "backspace", "tab", "delete", "insert", "home", "end", "pageup", "pagedown",
    "left", "right", "up", "down",
    "leftshift", "rightshift", "leftctrl", "rightctrl", "leftalt", "rightalt",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "minus", "equals", "comma", "period", "slash", "backslash", "semicolon", "quote", "leftbracket",
    "rightbracket", "backquote",
};

struct Alias {
    std::string_view name;
    KeyCode key;
};

// Names without a side, such as "shift" or "alt", mean the left key.
constexpr Alias kAliases[] = {
    {"enter", KeyCode::Return},         {"esc", KeyCode::Escape},          {"leftarrow", KeyCode::LeftArrow},
    {"rightarrow", KeyCode::RightArrow}, {"uparrow", KeyCode::UpArrow},     {"downarrow", KeyCode::DownArrow},
    {"shift", KeyCode::LeftShift},       {"ctrl", KeyCode::LeftControl},    {"control", KeyCode::LeftControl},
    {"leftcontrol", KeyCode::LeftControl}, {"rightcontrol", KeyCode::RightControl}, {"alt", KeyCode::LeftAlt},
    {"del", KeyCode::Delete},            {"alpha0", KeyCode::Alpha0},       {"alpha1", KeyCode::Alpha1},
    {"alpha2", KeyCode::Alpha2},         {"alpha3", KeyCode::Alpha3},       {"alpha4", KeyCode::Alpha4},
    {"alpha5", KeyCode::Alpha5},         {"alpha6", KeyCode::Alpha6},       {"alpha7", KeyCode::Alpha7},
    {"alpha8", KeyCode::Alpha8},         {"alpha9", KeyCode::Alpha9},       {"-", KeyCode::Minus},
    {"=", KeyCode::Equals},              {",", KeyCode::Comma},             {".", KeyCode::Period},
    {"/", KeyCode::Slash},               {";", KeyCode::Semicolon},         {"'", KeyCode::Quote},
    {"[", KeyCode::LeftBracket},         {"]", KeyCode::RightBracket},      {"`", KeyCode::BackQuote},
};

} // namespace

std::string_view KeyName(KeyCode key)
{
    const auto index = static_cast<std::size_t>(key);
    // Values past the table, such as KeyCode::Count, read as "none".
    return index < kNames.size() ? kNames[index] : std::string_view("none");
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name)
{
    // Short enough for a stack buffer; longer texts are no key name.
    char folded[24];
    std::size_t length = 0;
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '\t') continue;
        // The limit counts kept characters only, so skipped blanks use no room.
        if (length == sizeof(folded)) return std::nullopt;
        folded[length++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view key(folded, length);
    if (key.empty() || key == "none") return std::nullopt;
    // Starts at 1 to pass over "none", which is not accepted as a key.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == key) return static_cast<KeyCode>(i);
    for (const Alias& alias : kAliases)
        if (alias.name == key) return alias.key;
    return std::nullopt;
}

} // namespace engine
