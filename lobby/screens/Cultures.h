#pragma once
// What the lobby's screens need of culture data: the native name of a language code's specific
// culture (the invariant culture's for a code that is no known culture), and the two-letter
// language of the device's current culture.

#include <string>
#include <string_view>

namespace Lobby::Screens {

class Cultures {
public:
    static constexpr std::string_view InvariantNativeName = "Invariant Language (Invariant Country)";
    static constexpr std::string_view InvariantTwoLetterName = "iv";

    // "fr" gives "français (France)", "pt-BR" "português (Brasil)"; letter case and "_" or "-"
    // between the parts do not matter.
    static std::string_view NativeName(std::string_view code);
    // The native name up to its first blank.
    static std::string NativeNameFirstWord(std::string_view code);
    // From the locale variables (LC_ALL, LC_MESSAGES, LANG, the first set one): "en_US.UTF-8"
    // gives "en"; "C", "POSIX" or nothing gives the invariant culture's.
    static std::string CurrentTwoLetterIsoName();
};

} // namespace Lobby::Screens
