#pragma once
// The rules of the rate-the-app prompt: at most once per run, never again once rated.

#include "engine/core/Component.h"
#include "frame/Dependency.h"

#include <string_view>

class RateUsBehaviour : public engine::Component, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view Prefs_RatedOnStore = "Rated_on_store";
    static constexpr std::string_view Prefs_RateUsLater = "RateUsLater";

    // Called at every start, so the prompt may come back once in the new run.
    static void ResetRateUsLater();
    // Shows the prompt unless the player rated (a non-zero "Rated_on_store") or it was shown
    // already in this run ("RateUsLater" exists), and then notes it was shown.
    static void ShowDialog();

    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};
