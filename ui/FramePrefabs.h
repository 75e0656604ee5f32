#pragma once

// The object templates of the frame's persistent screens: the scene loader with its loading
// views, and the splash screen. Registered once at start-up; loading a template builds it.

#include <string_view>

namespace MinigameCommons {

class FramePrefabs {
public:
    static constexpr std::string_view LoadingManagerPath = "Prefabs/LoadingManager";
    static constexpr std::string_view DefaultLoadingViewPath = "Prefabs/LoadingViews/Default";
    static constexpr std::string_view ResourceSpendLoadingViewPath = "Prefabs/LoadingViews/ResourceSpend";

    // Drawing order of the frame's screens: scenes below, then loading views and the splash; the
    // message boxes lie above everything (MessageBoxPrefab::SortingOrder).
    static constexpr int LoadingViewSortingOrder = 900;
    static constexpr int SplashSortingOrder = 950;

    // Registers every template that is not registered yet.
    static void Register();
};

} // namespace MinigameCommons
