#pragma once
// Marks places that meet a state they should not; does nothing in a build.

#include <string_view>

namespace MinigameCommons {

struct FixMe {
    static void Log(std::string_view) {}
};

} // namespace MinigameCommons
