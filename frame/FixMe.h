#pragma once
// Marks places that meet a state they should not but that the game forgives: the state is
// carried on with, and reported as a warning of the engine log with where it was met.

#include "engine/core/Log.h"

#include <string>
#include <string_view>

namespace MinigameCommons {

struct FixMe {
    // The place is the caller's (the builtins of GCC and Clang that std::source_location uses).
    static void Log(std::string_view tag, const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        std::string text = "FixMe: ";
        text.append(tag).append(" (").append(file).append(":").append(std::to_string(line)).append(")");
        engine::Log::Warning(text);
    }
};

} // namespace MinigameCommons
